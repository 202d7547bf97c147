// Read-only in-memory device that feeds converted transmit audio to an audio sink, optionally
// looping from a byte offset until the sink is stopped.
#pragma once

#include <QByteArray>
#include <QIODevice>

class PcmDevice : public QIODevice {
public:
    // Keeps a copy of bytes; loops from loopFrom when 0 <= loopFrom < size, else plays once.
    // Opens itself read-only.
    PcmDevice(const QByteArray& bytes, qint64 loopFrom);

    // True only for a non-looping device that has been read to its end.
    bool atEnd() const override;
    // A looping device always has all its bytes; otherwise what is not read yet.
    qint64 bytesAvailable() const override;
    // The byte offset of the next read.
    qint64 readPosition() const { return readPos_; }
    // The loop point in bytes, or -1.
    qint64 loopPosition() const { return loopPos_; }

protected:
    qint64 readData(char* data, qint64 maxLength) override;
    qint64 writeData(const char* data, qint64 length) override;

private:
    QByteArray bytes_;
    qint64 readPos_ = 0;
    qint64 loopPos_ = -1;
};
