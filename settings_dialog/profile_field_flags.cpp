// The five routing flags of a profile field by number.
#include "profile_field_flags.h"

namespace {

bool ProfileField::*flagMember(int flag)
{
    // The array's order defines the flag numbers: 0 sender, 1 correspondent, 2 auto-query, 3
    // auto-answer, 4 report.
    static bool ProfileField::*const members[kProfileFieldFlagCount] = {
        &ProfileField::toSender, &ProfileField::toCorr, &ProfileField::autoQuery,
        &ProfileField::autoAnswer, &ProfileField::reportR};
    // A number outside 0..4 gives nullptr; profileFieldFlag reads that as false and
    // setProfileFieldFlag skips the write.
    return flag >= 0 && flag < kProfileFieldFlagCount ? members[flag] : nullptr;
}

} // namespace

bool profileFieldFlag(const ProfileField &field, int flag)
{
    bool ProfileField::*member = flagMember(flag);
    return member ? field.*member : false;
}

void setProfileFieldFlag(ProfileField &field, int flag, bool on)
{
    if (bool ProfileField::*member = flagMember(flag))
        field.*member = on;
}

bool profileFieldFlagEditable(const ProfileField &field, int flag)
{
    // Only flags 0 and 1 of measured fields are locked. Every other flag, including out-of-range
    // numbers, reports editable.
    return !(isMeasuredProfileField(field.key) && (flag == 0 || flag == 1));
}
