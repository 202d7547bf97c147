// Plays one converted transmission through the toolkit's audio sink in pull mode, on the thread
// this object lives on, and tells when the sound server has played it out. The sound card's
// transport keeps it on a thread of its own, so that nothing else (capture conversion, a slow
// memory release, a busy event queue) can delay feeding the sink and break up the frame.
#pragma once

#include <QAudio>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <atomic>

class PcmDevice;
class QAudioSink;
class QTimer;

class PlaybackSink : public QObject {
    Q_OBJECT
public:
    // Poll interval while the end of a playback drains from the sound server, in ms.
    static constexpr int kDrainPollMs = 10;
    // Longest wait for that drain before the playback is declared over anyway, in ms.
    static constexpr qint64 kDrainLimitMs = 3000;

    // Holds no sink until start.
    explicit PlaybackSink(QObject* parent = nullptr);
    // Stops the sink, which is released at once.
    ~PlaybackSink() override;

    // Switches the debug lines on or off; safe from any thread.
    void setDebug(bool on);

    // What start needs: the run number that every signal of this playback carries, the device
    // and format, the PCM bytes, the loop point in bytes (-1: play once), the sink's buffer in
    // bytes and the playback clock the debug lines read.
    struct Request {
        quint64 run = 0;
        QAudioDevice device;
        QAudioFormat format;
        QByteArray pcm;
        qint64 loopOffset = -1;
        qint64 bufferBytes = 0;
        QElapsedTimer clock;
    };
    // Ends any playback, then opens a sink on the request and starts it on a PCM device; the
    // sink's error number right after its start (0 when it started). On an error the sink is
    // closed again.
    int start(const Request& request);
    // Ends the playback at once and releases the sink and its device; emits nothing.
    void stop();

signals:
    // true: the sink first reported active; false: the playback has played out or failed.
    void active(quint64 run, bool on);
    // The sink stopped with an error; reason is its short name.
    void failed(quint64 run, QString reason);
    // A diagnostic line, emitted only while debug is on.
    void debugLine(QString text);

private:
    void onStateChanged(QAudio::State state);
    void checkPlayedOut();
    void close();
    void emitDebug(const QString& text);

    QAudioSink* sink_ = nullptr;
    PcmDevice* pcm_ = nullptr;
    quint64 run_ = 0;
    bool activeReported_ = false;
    qint64 playbackUs_ = 0;
    QElapsedTimer clock_;
    QTimer* drainTimer_ = nullptr;
    QElapsedTimer drainClock_;
    std::atomic<bool> debug_{false};
};
