// A receiver's hiss on the test's air: white noise of a set level played into a sink without
// end by pacat, which the test feeds from its event loop a little ahead of the clock. Stopped
// by its pid; it ends by itself when the sound server dies, and is started again after.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <memory>
#include <random>

namespace movra::test {

class AirNoise : public QObject {
public:
    // Noise of levelDbfs (RMS, below full scale) for sink on the server at address.
    AirNoise(const QString& serverAddress, const QString& sink, double levelDbfs);
    ~AirNoise() override;
    AirNoise(const AirNoise&) = delete;
    AirNoise& operator=(const AirNoise&) = delete;

    // Starts the player (again) and its feeding; false when pacat did not start.
    bool start();
    // Ends the player by its pid.
    void stop();
    // True while the player runs.
    bool running() const;

private:
    void feed();

    QString server_;
    QString sink_;
    double rms_;
    std::unique_ptr<QProcess> player_;
    QTimer feeder_;
    QElapsedTimer clock_;
    qint64 written_ = 0;
    std::mt19937 random_{20240611};
};

} // namespace movra::test
