// The five carrier-margin bars of the status bar: how many a margin lights, and the style of a
// lit or unlit bar in the window's palette.
#pragma once

#include <QString>

class QPalette;

/* The number of bars lit for a carrier margin in dB: none below 3 dB (or for a value that is not
 * a number), else one more for every 7.5 dB above 10 dB, 1 to 5. */
int carrierBarsLit(double marginDb);

/* The style sheet of one bar: the palette's Highlight colour when lit, else its Mid colour. */
QString carrierBarStyle(bool lit, const QPalette &palette);
