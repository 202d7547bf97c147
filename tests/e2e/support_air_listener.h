// Listens to a sink's monitor on the test's sound server and notes when chosen tones sound in
// it: each 100 ms of what pacat records is measured (a windowed Goertzel per tone), and the
// moments a tone stands clearly above the hiss join into spans on the test's clock. The spans
// are kept across listener restarts, so one listener covers a sound server's death and return.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>

#include <memory>
#include <vector>

namespace movra::test {

// A stretch of the test's clock, in ms.
struct HeardSpan {
    qint64 fromMs = 0;
    qint64 toMs = 0;
};

class AirListener : public QObject {
public:
    // Listens to sink's monitor on the server at address, for the tones (Hz) given, timing
    // what it hears on clock.
    AirListener(const QString& serverAddress, const QString& sink, const QList<double>& tonesHz,
                const QElapsedTimer& clock);
    ~AirListener() override;
    AirListener(const AirListener&) = delete;
    AirListener& operator=(const AirListener&) = delete;

    // Starts recording (again); false when pacat did not start.
    bool start();
    // Ends the recorder by its pid, after reading what it has.
    void stop();
    QString sink() const { return sink_; }

    // The spans of at least minMs in which the tone sounded (one of the tones given).
    QList<HeardSpan> spans(double toneHz, qint64 minMs = 200) const;
    // The spans of at least minMs that began at or after sinceMs.
    QList<HeardSpan> spansSince(double toneHz, qint64 sinceMs, qint64 minMs = 200) const;
    // The spans in which anything was loud.
    QList<HeardSpan> loudSpans() const { return loud_; }
    // The spans in which anything could be heard at all, a hiss too.
    QList<HeardSpan> audibleSpans() const { return audible_; }
    // What was recorded and heard, for failure messages.
    QString summary() const;

private:
    void read();
    // Measures the full block.
    void measure();
    static void note(QList<HeardSpan>& spans, bool present, qint64 nowMs);

    QString server_;
    QString sink_;
    QList<double> tones_;
    const QElapsedTimer& clock_;
    std::unique_ptr<QProcess> recorder_;
    QByteArray partial_;
    std::vector<float> block_;
    std::vector<double> window_;
    qint64 recordedSamples_ = 0;
    int starts_ = 0;
    QList<QList<HeardSpan>> toneSpans_;
    QList<HeardSpan> loud_;
    QList<HeardSpan> audible_;
};

// The spans as "12.3-13.1 s, ..." for failure messages; "none" when empty.
QString spansText(const QList<HeardSpan>& spans);

} // namespace movra::test
