// Starting and ending the tests' pacat players and recorders, and reading what they record.
#include "support_pacat.h"

#include "peer_process.h"

#include <cstring>

namespace movra::test {

QStringList pacatRawMono(const QString& format, int rate)
{
    // E.g. ("float32le", 48000) gives --raw --format=float32le --channels=1 --rate=48000.
    return {QStringLiteral("--raw"), QStringLiteral("--format=") + format,
            QStringLiteral("--channels=1"), QStringLiteral("--rate=%1").arg(rate)};
}

bool startPacat(QProcess& process, const QStringList& arguments)
{
    process.start(findProgram(QStringLiteral("pacat")), arguments);
    // Waits up to 10 s for the start; an empty program path from findProgram, when pacat is not
    // found, also gives false.
    return process.waitForStarted(10000);
}

void takeWholeFloats(QByteArray& partial, const QByteArray& bytes, std::vector<float>& samples)
{
    partial += bytes;
    // With 4-byte floats, 10 bytes held make 2 whole samples, and the 2 bytes left stay in partial
    // for the next call.
    const qsizetype whole = partial.size() / qsizetype(sizeof(float));
    if (whole == 0)
        return;
    const size_t before = samples.size();
    samples.resize(before + size_t(whole));
    std::memcpy(samples.data() + before, partial.constData(), size_t(whole) * sizeof(float));
    partial.remove(0, whole * qsizetype(sizeof(float)));
}

void endProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    // kill() follows only when SIGTERM has not ended it within 5 s; the last wait reaps it.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace movra::test
