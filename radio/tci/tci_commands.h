// Builders of every TCI command the station sends; numbers are written in plain decimal,
// independent of the locale.
#pragma once

#include <QString>

namespace movra::tci {

// START;
QString buildStart();
// STOP; (the station never sends it)
QString buildStop();
// TRX:receiver,true|false; with a third argument "tci" only when on and tciAudio are both set.
QString buildTrx(int receiver, bool on, bool tciAudio);
// VFO:receiver,channel,hz;
QString buildVfo(int receiver, int channel, quint64 hz);
// MODULATION:receiver,mode;
QString buildModulation(int receiver, const QString& mode);
// AUDIO_SAMPLERATE:rate;
QString buildAudioSampleRate(int rate);
// AUDIO_STREAM_SAMPLE_TYPE:type; (the station sends "float32")
QString buildAudioSampleType(const QString& type);
// AUDIO_STREAM_CHANNELS:channels;
QString buildAudioChannels(int channels);
// AUDIO_STREAM_SAMPLES:samples;
QString buildAudioSamples(int samples);
// AUDIO_START:receiver;
QString buildAudioStart(int receiver);
// AUDIO_STOP:receiver;
QString buildAudioStop(int receiver);
// TX_STREAM_AUDIO_BUFFERING:milliseconds;
QString buildTxBuffering(int milliseconds);
// DRIVE:receiver,percent;
QString buildDrive(int receiver, int percent);
// NAME:receiver,true|false; for a receiver switch such as RX_NB_ENABLE.
QString buildSwitch(const QString& name, int receiver, bool on);

} // namespace movra::tci
