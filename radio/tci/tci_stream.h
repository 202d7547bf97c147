// TCI binary stream frames: the 64-byte header of sixteen little-endian words, and the
// conversion of a frame's samples to the station's mono float audio and back.
#pragma once

#include <QByteArray>

#include <vector>

namespace movra::tci {

// Stream types of the header's streamType word.
enum StreamType : quint32 {
    StreamRxAudio = 1,   // server to station
    StreamTxAudio = 2,   // station to server
    StreamTxChrono = 3,  // server to station: a request for transmit audio
};

// Bytes of the header in front of every stream frame's samples.
constexpr int kStreamHeaderBytes = 64;
// Channel counts a frame may carry; others yield no samples.
constexpr quint64 kMaxStreamChannels = 8;
// Largest transmit request answered: one second at 12000 Hz. A larger TX chrono length is
// no real transmit buffer and would make the station build an enormous block.
constexpr quint32 kMaxTxChronoSamples = 12000;

// The header of a stream frame; its sixteen words lie in wire order.
struct StreamHeader {
    quint32 receiver = 0;     // receiver index; 0 when sent, ignored on receipt
    quint32 sampleRate = 0;   // samples per second of the stream
    quint32 sampleType = 0;   // a SampleType
    quint32 codec = 0;        // 0 when sent; ignored on receipt
    quint32 crc = 0;          // 0 when sent; ignored on receipt
    quint32 length = 0;       // sent: samples x channels; TX chrono: samples asked for
    quint32 streamType = 0;   // a StreamType
    quint32 channels = 0;     // interleaved channels
    quint32 reserved[8] = {}; // 0 when sent, ignored on receipt
};

// Reads the header from the first 64 bytes; false, leaving header untouched, when header is
// null or the frame is shorter than 64 bytes.
bool parseStreamHeader(const QByteArray& frame, StreamHeader* header);

// The sixteen header words little-endian followed by the sample bytes unchanged.
QByteArray buildStreamFrame(const StreamHeader& header, const QByteArray& samples);

// The frame's samples as mono float, the mean of its channels. Empty for an unsupported
// sample type, a frame of at most 64 bytes, or a channel count above kMaxStreamChannels;
// a count of 0 reads as 1. Bytes after the last whole sample frame are ignored.
std::vector<float> decodeRxAudio(const QByteArray& frame, const StreamHeader& header);

// Mono samples as wire bytes, each written once per channel. Empty for an unsupported
// sample type or a channel count above kMaxStreamChannels; a count below 1 reads as 1.
QByteArray encodeTxAudio(const std::vector<float>& mono, int sampleType, int channels);

} // namespace movra::tci
