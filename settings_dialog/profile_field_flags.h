// The five routing flags of a profile field by number, as the Fields page's columns show them.
#pragma once

#include "profile_field.h"

/* Number of routing flags: to sender, to correspondent, auto-query, auto-answer, report. */
constexpr int kProfileFieldFlagCount = 5;

/* Flag 0..4 of the field; false for another number. */
bool profileFieldFlag(const ProfileField &field, int flag);
/* Sets flag 0..4 of the field; another number changes nothing. */
void setProfileFieldFlag(ProfileField &field, int flag, bool on);
/* The measured fields' card flags (0 and 1) are not the operator's to change. */
bool profileFieldFlagEditable(const ProfileField &field, int flag);
