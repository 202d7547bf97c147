// Puts a request on the air through the modem and decodes it back, so tests see what a
// correspondent's receiver would read.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// What a receiver decoded from one frame.
struct DecodedRequest {
    bool decoded = false;
    QString text;
    uint8_t msgClass = 0;
    uint8_t dlg = 0;
    uint8_t textFormat = 0;
    QString from;
    QString to;
    QByteArray binary;
};

// Builds the frame with the modem, adds faint noise and silence around it, and decodes it with a
// fresh receiver.
DecodedRequest transmitAndDecode(const QString& from, const QString& to, uint8_t msgClass,
                                 uint8_t dlg, uint8_t textFormat, uint8_t toKind,
                                 const QByteArray& binary, const QString& text);

// Decodes played audio (12000 Hz) with a fresh receiver, silence and faint noise around it.
DecodedRequest decodeAudio(const std::vector<float>& played);
