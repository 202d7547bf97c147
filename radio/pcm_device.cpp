// PCM device: sequential reads with an optional wrap to the loop point.
#include "pcm_device.h"

#include <algorithm>
#include <cstring>

PcmDevice::PcmDevice(const QByteArray& bytes, qint64 loopFrom)
    : bytes_(bytes)
    , loopPos_(loopFrom >= 0 && loopFrom < bytes.size() ? loopFrom : -1)
{
    // Unbuffered, so the read position is what the sink has really taken.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool PcmDevice::atEnd() const
{
    return loopPos_ < 0 && readPos_ >= bytes_.size();
}

qint64 PcmDevice::bytesAvailable() const
{
    if (loopPos_ >= 0)
        return bytes_.size();
    return (bytes_.size() - readPos_) + QIODevice::bytesAvailable();
}

qint64 PcmDevice::readData(char* data, qint64 maxLength)
{
    qint64 copied = 0;
    const qint64 size = bytes_.size();
    while (copied < maxLength) {
        if (readPos_ >= size) {
            if (loopPos_ < 0)
                break;
            readPos_ = loopPos_;
        }
        const qint64 chunk = std::min(maxLength - copied, size - readPos_);
        std::memcpy(data + copied, bytes_.constData() + readPos_, static_cast<size_t>(chunk));
        copied += chunk;
        readPos_ += chunk;
    }
    return copied;
}

qint64 PcmDevice::writeData(const char*, qint64)
{
    return -1;
}
