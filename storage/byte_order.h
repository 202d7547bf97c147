/* Reading multi-byte values stored most significant byte first. */
#ifndef MOVRA_STORAGE_BYTE_ORDER_H
#define MOVRA_STORAGE_BYTE_ORDER_H

#include <QtGlobal>

/* The four bytes at `bytes` as one value, the first byte most significant.
 * The caller guarantees that four bytes are there. */
inline quint32 readBigEndian32(const uchar *bytes)
{
    return (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8)
           | quint32(bytes[3]);
}

/* The same for byte buffers held as char, such as QByteArray::constData(). */
inline quint32 readBigEndian32(const char *bytes)
{
    return readBigEndian32(reinterpret_cast<const uchar *>(bytes));
}

#endif
