// The Audio page's decisions, free of widgets: the audio-over-TCI box, the tone-test controls,
// the test power bound and the squelch floor figure.
#pragma once

#include <QString>

/* The selectable push-to-talk mode words; "ptt" is listed greyed and shown as "vox". */
namespace ptt_modes {
inline const char *const kChoosable[] = {"man", "vox", "cat", "tci"};
inline const char kLegacy[] = "ptt";
}

/* The word the PTT mode box selects for a stored mode ("ptt" is shown as "vox"). */
QString pttModeShownFor(const QString &storedMode);

/* State of the "Audio over TCI" box. */
struct AudioOverTciState
{
    bool enabled = false;
    bool checked = false;
};

/* The box follows the PTT mode: usable only in "tci"; cleared otherwise; ticked when the mode
 * was just chosen (tick) and kept as it is when the mode is only being loaded. */
AudioOverTciState audioOverTciRule(const QString &pttMode, bool tick, bool checkedNow);

/* Whether the CAT page's choice lets the transceiver's power be set by command. */
bool catPowerSettable(const QString &protocol, const QString &yaesuFamily, const QString &icomProfile);

/* What the tone-test enabling rule looks at. */
struct ToneTestInputs
{
    QString pttMode;
    bool catPowerSettable = true;
    bool usePowerChecked = false;
    bool running = false;
};

/* Enabled states of the test controls; "Use VOX" is also cleared outside the vox mode. */
struct ToneTestControls
{
    bool useVoxEnabled = false;
    bool clearUseVox = false;
    bool usePowerEnabled = false;
    bool powerEnabled = false;
};

/* The tone-test enabling rule. */
ToneTestControls toneTestRule(const ToneTestInputs &in);

/* Upper bound of the test power: the CAT limit in the "cat" mode, else the TCI limit; never
 * below 1. */
int testPowerMaximum(const QString &pttMode, int catLimit, int tciLimit);

/* The squelch floor as the calibration line shows it: one decimal, C locale. */
QString squelchFloorFigure(double floorDb);
