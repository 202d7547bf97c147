// The look of a short warning line (a refused message, a lost sound device): a red that reads on
// the light and the dark themes alike.
#pragma once

class QLabel;

/* Styles the label as a warning in red, darker on a light window and lighter on a dark one,
 * told apart by the text colour around it. Call it again after the theme changed. */
void styleAsWarning(QLabel *label);
