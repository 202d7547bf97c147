// Writes mono float samples as a 12000 Hz 16-bit PCM WAV file and keeps level statistics of
// what was written. The header is rewritten once per second of audio, so the file on disk is
// always a complete WAV file up to its last rewrite.
#pragma once

#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>

class WavRecorder {
public:
    // The declared format: whatever is written is stored as this rate, mono, 16-bit.
    static constexpr uint32_t kSampleRate = 12000;
    // Size of the RIFF/WAVE header in bytes.
    static constexpr int kHeaderBytes = 44;
    // Samples between two header rewrites (one second).
    static constexpr uint64_t kHeaderRewriteSamples = 12000;
    // Magnitude from which a sample counts as clipped.
    static constexpr double kClipLevel = 0.99;

    WavRecorder() = default;
    // Closes the file first, so its header holds the final sizes.
    ~WavRecorder();
    WavRecorder(const WavRecorder&) = delete;
    WavRecorder& operator=(const WavRecorder&) = delete;

    // Finishes any previous file, creates the folder, starts a new file with an empty header
    // and zeroes the statistics; false (statistics untouched) when the file cannot be opened.
    bool open(const QString& path);
    // Appends samples (clamped to -1..+1, stored as 16-bit); nothing when closed or empty.
    void write(const float* samples, size_t count);
    // Flushes, writes the final sizes into the header and closes; nothing when closed.
    void close();
    // True while a file is open.
    bool isOpen() const { return file_.isOpen(); }

    // Root mean square of the written samples (0 when none).
    double rms() const;
    // Share of written samples at or above the clip level, 0..1 (0 when none).
    double clipRatio() const;
    // Largest magnitude written, before clamping.
    double peak() const { return peak_; }
    // Samples written since the file was opened.
    uint64_t sampleCount() const { return samples_; }

private:
    void writeHeader(uint32_t dataBytes);
    void rewriteSizes();

    QFile file_;
    uint64_t samples_ = 0;
    uint64_t clipped_ = 0;
    double peak_ = 0.0;
    double sumOfSquares_ = 0.0;
    uint64_t sinceHeader_ = 0;
};
