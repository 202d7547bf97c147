// Status texts of the transmit path, the tone test and outbox transmissions, in English. The
// controller shows them through its own translation context.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

namespace movra::TxStatusText {

// Translation context of every text below.
inline constexpr const char* kContext = "movra::AppController";

// ---- Refusals before a transmission ----
inline constexpr const char* kChannelBusy =
    QT_TRANSLATE_NOOP("movra::AppController", "Channel busy — transmission blocked");
// Each context literal must equal kContext, because translatedStatus looks translations up under
// kContext. A different literal would leave its text untranslated.
inline constexpr const char* kNoCallsign =
    QT_TRANSLATE_NOOP("movra::AppController", "Set callsign and recipient");
inline constexpr const char* kTciNotReady =
    QT_TRANSLATE_NOOP("movra::AppController", "TCI not ready — check connection/init");
inline constexpr const char* kCatNotConnected =
    QT_TRANSLATE_NOOP("movra::AppController", "CAT not connected — check COM port/rigctld");
// Shown when CAT push-to-talk is chosen with an Icom profile. The text points the operator at
// RTS/DTR lines or a separate COM port instead.
inline constexpr const char* kIcomNoCatPtt = QT_TRANSLATE_NOOP(
    "movra::AppController",
    "CAT PTT is not supported by the Icom profile — use RTS/DTR or a separate COM port");
// The three ways named in the text (a serial line, a CAT command, or rigctld) are the push-to-talk
// channels the operator can choose.
inline constexpr const char* kCatNoPttChannel = QT_TRANSLATE_NOOP(
    "movra::AppController",
    "CAT: no PTT channel — select a line, a CAT command or enable PTT via rigctld");
inline constexpr const char* kTextTooLong =
    QT_TRANSLATE_NOOP("movra::AppController", "Text too long for the selected format");
// Matches txUsesVoxTones: with VOX the tones are needed to key the transmitter, so the
// transmission does not start without them.
inline constexpr const char* kVoxTonesUnavailable =
    QT_TRANSLATE_NOOP("movra::AppController", "VOX tones unavailable — transmission not started");

// ---- Failures and stops of a transmission ----
inline constexpr const char* kBuildFailed =
    QT_TRANSLATE_NOOP("movra::AppController", "Transmission build failed");
inline constexpr const char* kAudioUnavailable =
    QT_TRANSLATE_NOOP("movra::AppController", "Audio output unavailable");
inline constexpr const char* kTransmissionStopped =
    QT_TRANSLATE_NOOP("movra::AppController", "Transmission stopped");
// A stop caused by losing the push-to-talk link, kept apart from the plain kTransmissionStopped.
inline constexpr const char* kPttLinkLost = QT_TRANSLATE_NOOP(
    "movra::AppController", "Transmission ended: the push-to-talk link was lost");

// ---- Tone test ----
inline constexpr const char* kListenOnly =
    QT_TRANSLATE_NOOP("movra::AppController", "Listen-only mode");
inline constexpr const char* kTransmissionInProgress =
    QT_TRANSLATE_NOOP("movra::AppController", "Transmission in progress");
inline constexpr const char* kTestToneUnavailable =
    QT_TRANSLATE_NOOP("movra::AppController", "Test tone unavailable");
// %1 must be filled with .arg() after translatedStatus. Translation looks up the text with the
// placeholder still in it.
inline constexpr const char* kToneTestTimeLimit =
    QT_TRANSLATE_NOOP("movra::AppController", "Tone test ended after %1 s");

// ---- Outbox transmissions ----
inline constexpr const char* kOutboxRigNotApplied = QT_TRANSLATE_NOOP(
    "movra::AppController", "Outbox: frequency/mode/power not applied (PTT mode is %1)");
// An outbox refusal about power alone, apart from frequency and mode.
inline constexpr const char* kOutboxIcomNoPower =
    QT_TRANSLATE_NOOP("movra::AppController", "Outbox: power is not supported by the Icom profile");
// Power is only applied when managing it is switched on; see txPowerManaged.
inline constexpr const char* kOutboxPowerNotManaged =
    QT_TRANSLATE_NOOP("movra::AppController", "Outbox: power not applied (manage power is off)");
// The 512 bytes here are the same limit txTextTooLong and textFitsFormat apply to UTF-8 text.
inline constexpr const char* kUtf8TooLong =
    QT_TRANSLATE_NOOP("movra::AppController", "Text is too long for UTF-8 (max 512 bytes)");
// For packed formats, where the text does not round-trip through the chosen format.
inline constexpr const char* kNotEncodable =
    QT_TRANSLATE_NOOP("movra::AppController", "Text cannot be encoded in the selected format");

} // namespace movra::TxStatusText

namespace movra {

// A status text above in the operator's language.
inline QString translatedStatus(const char* source)
{
    // QT_TRANSLATE_NOOP only marks the texts for extraction and leaves them as they are.
    // Translation happens here at run time. With no translation loaded,
    // QCoreApplication::translate returns the English source.
    return QCoreApplication::translate(TxStatusText::kContext, source);
}

} // namespace movra
