// Which profile fields get a cell on the station's own card and on the correspondent card.
#pragma once

#include "profile_field.h"

#include <QList>

/* Width of a field's key label and the spacing of the field grid, alike on both cards. */
inline constexpr int kCardKeyLabelWidth = 88;
inline constexpr int kCardGridSpacing = 8;

/* Positions in fields of the entries whose flag (ProfileField::toSender or ::toCorr) is set,
 * measured fields left out, in list order. */
QList<int> cardFieldIndexes(const QList<ProfileField> &fields, bool ProfileField::*flag);
