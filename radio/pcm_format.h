// Conversions between device PCM in any of the toolkit's four sample formats and mono float
// samples, plus the small format rules of the sound-card transport.
#pragma once

#include <QAudio>
#include <QAudioFormat>
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <vector>

// Bytes of one sample of the format (1, 2, 4, 4; 0 for an unknown format).
int pcmBytesPerSample(const QAudioFormat& format);

// A device's preferred format made usable: a rate of 0 or less becomes 48000, a channel
// count of 0 or less becomes 1, an unknown sample format becomes signed 16-bit.
QAudioFormat usableFormat(QAudioFormat format);

// Device PCM to mono float: every whole frame becomes the mean of its channels (trailing
// bytes of a partial frame are ignored; an unknown format gives nothing).
std::vector<float> pcmToMonoFloat(const char* bytes, qint64 length, const QAudioFormat& format);

// Mono float to device PCM, the same value written to every channel: integers rounded half
// away from zero and clamped, float unchanged (an unknown format gives no bytes).
QByteArray monoFloatToPcm(const std::vector<float>& samples, const QAudioFormat& format);

// Byte offset in the device PCM where a loop restarts for loopFrom of count 12000 Hz samples,
// or -1 for no loop (loopFrom at or beyond count).
qint64 pcmLoopOffset(size_t loopFrom, size_t count, const QAudioFormat& format);

// Sink buffer in bytes: about half a second of the device's frames (bytesPerFrame: all its
// channels), at most the data plus 8192 bytes, never below 4096.
qint64 sinkBufferBytes(qint64 pcmBytes, int outputRate, int bytesPerFrame);

// "%1 Hz, %2 ch, fmt=%3": rate, channels and the sample-format number.
QString pcmFormatDescription(const QAudioFormat& format);

// Short name of a sink error: "open", "io", "underrun", "fatal" or "unknown".
QString pcmSinkErrorName(QAudio::Error error);
