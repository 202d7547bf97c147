// Text frames built by the modem and played into a sink.
#include "support_air_frame.h"

#include "support_pacat.h"

#include "movra_modem.h"

#include <QProcess>
#include <QTest>

namespace movra::test {

std::vector<float> textFrameAudio(const QString& from, const QString& to, const QString& text,
                                  quint64 messageId)
{
    // The modem is created at kFrameRate, so the samples it returns can be played at that same
    // rate without resampling.
    movra_modem_config_t config{4, 5, 1, 0, quint32(kFrameRate)};
    movra_modem_t* modem = movra_modem_create(&config);
    if (!modem)
        return {};
    uint8_t id[8];
    // The id is packed big-endian, highest byte first: for example, 0x0102030405060708 gives id =
    // {1, 2, 3, 4, 5, 6, 7, 8}.
    for (int i = 0; i < 8; ++i)
        id[i] = uint8_t(messageId >> (8 * (7 - i)));
    const QByteArray fromUtf8 = from.toUtf8();
    const QByteArray toUtf8 = to.toUtf8();
    const QByteArray utf8 = text.toUtf8();
    float* samples = nullptr;
    size_t count = 0;
    const int rc = movra_modem_build_tx_text(modem, id, fromUtf8.constData(), toUtf8.constData(),
                                             utf8.constData(), &samples, &count);
    // The modem is destroyed before rc is checked, so it is released whether or not the build
    // succeeded. The sample buffer is freed separately, once it has been copied.
    movra_modem_destroy(modem);
    if (rc != MOVRA_MODEM_OK)
        return {};
    // kFrameRate zeros make one second of leading silence. The resize below adds another second
    // after the frame, so a 30000-sample frame becomes 54000 samples.
    std::vector<float> audio(kFrameRate, 0.0f);
    audio.insert(audio.end(), samples, samples + count);
    movra_modem_free_samples(samples);
    audio.resize(audio.size() + kFrameRate, 0.0f);
    // Halving applies to the silence too, which leaves it at zero.
    for (float& s : audio)
        s *= 0.5f;
    return audio;
}

bool playIntoSink(const QString& serverAddress, const QString& sink,
                  const std::vector<float>& samples, int rate, int timeoutMs)
{
    QStringList arguments{QStringLiteral("--playback"), QStringLiteral("--device=") + sink};
    if (!serverAddress.isEmpty())
        arguments << QStringLiteral("--server=") + serverAddress;
    QProcess pacat;
    if (!startPacat(pacat, arguments + pacatRawMono(QStringLiteral("float32le"), rate)))
        return false;
    // The whole buffer goes in at once. Closing the write channel then tells pacat the input has
    // ended, so it exits after playing everything, and the wait below watches for that exit.
    pacat.write(reinterpret_cast<const char*>(samples.data()),
                qint64(samples.size() * sizeof(float)));
    pacat.closeWriteChannel();
    // The test's own peers keep answering the program while the air plays.
    const bool ended =
        QTest::qWaitFor([&pacat] { return pacat.state() == QProcess::NotRunning; }, timeoutMs);
    // On timeout pacat is ended so it does not outlive the call, and the result is false whatever
    // its exit code.
    if (!ended)
        endProcess(pacat);
    return ended && pacat.exitStatus() == QProcess::NormalExit && pacat.exitCode() == 0;
}

} // namespace movra::test
