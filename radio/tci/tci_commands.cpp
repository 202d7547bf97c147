// TCI command builders over buildCommand.
#include "tci/tci_commands.h"

#include "tci/tci_message.h"

namespace movra::tci {
namespace {

// Every on/off argument, for TRX and for receiver switches alike, is written as lower-case true or
// false.
QString flag(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// QString::number always writes C-locale decimal, so no group separators or localized digits reach
// the wire. Receiver and channel ints are widened to qint64 here.
QString number(qint64 value)
{
    return QString::number(value);
}

} // namespace

QString buildStart()
{
    // An empty argument list makes buildCommand emit "START;" with no colon.
    return buildCommand(QStringLiteral("START"), {});
}

QString buildStop()
{
    return buildCommand(QStringLiteral("STOP"), {});
}

QString buildTrx(int receiver, bool on, bool tciAudio)
{
    QStringList args{number(receiver), flag(on)};
    // For example, buildTrx(0, true, true) gives "TRX:0,true,tci;", while the release buildTrx(0,
    // false, true) drops the third argument and gives "TRX:0,false;".
    if (on && tciAudio)
        args.append(QStringLiteral("tci"));
    return buildCommand(QStringLiteral("TRX"), args);
}

QString buildVfo(int receiver, int channel, quint64 hz)
{
    // hz bypasses number(qint64) because a quint64 above the signed range would wrap when
    // converted to qint64.
    return buildCommand(QStringLiteral("VFO"), {number(receiver), number(channel), QString::number(hz)});
}

QString buildModulation(int receiver, const QString& mode)
{
    return buildCommand(QStringLiteral("MODULATION"), {number(receiver), mode});
}

QString buildAudioSampleRate(int rate)
{
    return buildCommand(QStringLiteral("AUDIO_SAMPLERATE"), {number(rate)});
}

QString buildAudioSampleType(const QString& type)
{
    return buildCommand(QStringLiteral("AUDIO_STREAM_SAMPLE_TYPE"), {type});
}

QString buildAudioChannels(int channels)
{
    return buildCommand(QStringLiteral("AUDIO_STREAM_CHANNELS"), {number(channels)});
}

QString buildAudioSamples(int samples)
{
    return buildCommand(QStringLiteral("AUDIO_STREAM_SAMPLES"), {number(samples)});
}

QString buildAudioStart(int receiver)
{
    return buildCommand(QStringLiteral("AUDIO_START"), {number(receiver)});
}

QString buildAudioStop(int receiver)
{
    return buildCommand(QStringLiteral("AUDIO_STOP"), {number(receiver)});
}

QString buildTxBuffering(int milliseconds)
{
    return buildCommand(QStringLiteral("TX_STREAM_AUDIO_BUFFERING"), {number(milliseconds)});
}

QString buildDrive(int receiver, int percent)
{
    return buildCommand(QStringLiteral("DRIVE"), {number(receiver), number(percent)});
}

QString buildSwitch(const QString& name, int receiver, bool on)
{
    // The name goes through buildCommand, which upper-cases it, so a lower-case switch name is
    // still sent in capitals.
    return buildCommand(name, {number(receiver), flag(on)});
}

} // namespace movra::tci
