// Two stations on one simulated air link, in one process: what one station plays, the other
// captures, with white Gaussian noise at a chosen SNR (quoted in 2500 Hz, as the modem
// benchmark quotes it), driven by a timer faster than real time. Each station hears its own
// seeded noise all the time, so its receiver runs on a continuous stream as on a real radio.
// The timer's speed is a ceiling: the link waits for a receiver that has not taken what it
// heard.
#pragma once

#include "air_link_end.h"
#include "noise.h"

#include <QElapsedTimer>
#include <QObject>

#include <cstdint>
#include <vector>

class QTimer;

namespace movra::sim {

// How the link runs.
struct AirLinkOptions {
    // Signal-to-noise ratio of a frame as heard by the other station, dB in 2500 Hz.
    double snrDb = 10.0;
    // Seed of both stations' noise.
    uint64_t seed = 1;
    // Audio time carried per real time (4: four seconds of air per second).
    double speed = 4.0;
    // Real interval between two steps of the link, ms.
    int tickMs = 10;
    // Mean square of the signal the SNR refers to until the first frame is played; from then
    // on the last played frame's own power is used.
    double initialSignalPower = 0.05;
    // Most audio a station's capture may hold untaken before the link waits for it, in
    // samples (0.5 s): the air never runs ahead of the slower receiver, so a busy machine
    // only makes the link slower and never makes a receiver drop audio.
    size_t maxUnheardSamples = 6000;
};

class AirLink : public QObject {
    Q_OBJECT
public:
    // Sample rate of everything the link carries, Hz.
    static constexpr double kSampleRate = 12000.0;
    // Longest audio one step carries after the event loop was held up, in samples (0.5 s).
    static constexpr size_t kMaxStepSamples = 6000;

    explicit AirLink(AirLinkOptions options = {}, QObject* parent = nullptr);

    // The two stations' transports (give them to the controllers as their sound card).
    AirLinkEnd& stationA() { return a_; }
    AirLinkEnd& stationB() { return b_; }

    // Starts and stops carrying audio.
    void start();
    void stop();

    // Changes the SNR of what follows.
    void setSnrDb(double snrDb);
    // Noise standard deviation in use.
    double noiseSigma() const { return sigma_; }
    // Audio carried so far, in samples per station.
    uint64_t samplesCarried() const { return carried_; }

    // Carries count samples at once (the timer's step; tests may call it directly).
    void step(size_t count);

signals:
    // The end of the frame's audio (the last non-silent sample) that station 0 (A) or 1 (B)
    // plays has reached the other station's capture.
    void frameHeard(int speaker);

private:
    void onTick();
    size_t roomBeforeSlowerListener() const;
    void updateSigma();

    AirLinkOptions options_;
    AirLinkEnd a_;
    AirLinkEnd b_;
    bench::GaussianNoise noiseA_;
    bench::GaussianNoise noiseB_;
    QTimer* timer_ = nullptr;
    QElapsedTimer clock_;
    uint64_t carried_ = 0;
    uint64_t carriedAtStart_ = 0;
    double sigma_ = 0.0;
    double sigmaPower_ = 0.0;
    std::vector<float> fromA_;
    std::vector<float> fromB_;
    std::vector<float> heard_;
};

} // namespace movra::sim
