// The checks a transmission passes before anything is keyed or counted: the sender and
// recipient, and the push-to-talk path. Each refusal names its status text; the message id is
// taken only after every check has passed.
#pragma once

#include <QString>

#include <cstdint>

namespace movra {

// The sender actually used: the trimmed sender upper-cased, or the own callsign unchanged when
// no sender is given.
QString resolveTxSender(const QString& from, const QString& ownCallsign);

// The recipient as it goes on the air: trimmed and in capitals.
QString normalizeTxRecipient(const QString& to);

// True when a frame can carry the recipient: everyone ("*"), a pattern or a callsign.
bool isValidTxRecipient(const QString& to);

// Source status text of a refused address, or null: the sender must be a valid callsign, the
// recipient one a frame can carry, and the text non-empty unless the frame is an
// acknowledgement.
const char* txAddressRefusal(const QString& sender, const QString& to, const QString& text,
                             uint8_t dlg);

// What the push-to-talk checks look at.
struct PttPathState {
    bool pttTci = false;        // "ptt_mode" is "tci"
    bool tciReady = false;      // the TCI client has finished its start-up
    bool pttCat = false;        // "ptt_mode" is "cat"
    bool catOpen = false;       // a CAT channel is open
    bool icomProtocol = false;  // the CAT protocol is Icom
    bool catPttByCommand = false; // "cat_ptt_method" is "cat"
    bool icomHasCatPtt = true;  // the Icom profile can key by command
    bool catCanPtt = false;     // the CAT client has some way to key
    bool voxTones = false;      // VOX tones go with the audio
    bool voxLeadAvailable = true; // the VOX lead-in could be made
};

// Source status text of the first failing push-to-talk check, or null: TCI ready, CAT open,
// Icom command keying, a CAT keying channel, then the VOX lead-in.
const char* txPttRefusal(const PttPathState& state);

} // namespace movra
