// Mode codes of each CAT protocol back to program names; rigctld mode words.
#include "cat_modes.h"

#include "cat_settings_words.h"

namespace movra::cat {
namespace {

struct ModeName {
    const char* mode;
    const char* submode;
};

bool oldYaesuMode(int code, ModeName* out)
{
    // Bit 7 marks the narrow variant. Only code 8 (FM) reads it, so 0x88 gives NFM.
    const bool narrow = (code & 0x80) != 0;
    switch (code & 0x7F) {
    case 0: *out = {"SSB", "LSB"}; return true;
    case 1: *out = {"SSB", "USB"}; return true;
    case 4: *out = {"AM", "AM"}; return true;
    case 8: *out = narrow ? ModeName{"FM", "NFM"} : ModeName{"FM", "FM"}; return true;
    // 0x0A and 0x0C are the data codes sent by oldYaesuModeCode. 0x0A gives SSB with an empty
    // submode because the sideband is not carried.
    case 10: *out = {"SSB", ""}; return true;
    case 12: *out = {"FM", "FM"}; return true;
    default: return false;
    }
}

bool kenwoodMode(int code, ModeName* out)
{
    switch (code) {
    // Kenwood numbering, also used by new Yaesu. 8, 12 and 10 are the data codes textModeCode
    // sends for Yaesu LSB, USB and FM. CW (3) and RTTY (6) are not mapped and give false.
    case 1: case 8: *out = {"SSB", "LSB"}; return true;
    case 2: case 12: *out = {"SSB", "USB"}; return true;
    case 4: case 10: *out = {"FM", "FM"}; return true;
    case 11: *out = {"FM", "NFM"}; return true;
    case 5: case 13: *out = {"AM", "AM"}; return true;
    default: return false;
    }
}

bool wolfMode(int code, ModeName* out)
{
    switch (code) {
    // 6 and 9 are the wolf data sideband codes produced by textModeCode.
    case 1: case 6: *out = {"SSB", "LSB"}; return true;
    case 2: case 9: *out = {"SSB", "USB"}; return true;
    case 4: *out = {"FM", "FM"}; return true;
    case 5: *out = {"AM", "AM"}; return true;
    default: return false;
    }
}

bool icomMode(int code, ModeName* out)
{
    switch (code) {
    // CI-V mode bytes. CW (3) and RTTY (4) give false, and 6 reads as FM with submode WFM.
    case 0: *out = {"SSB", "LSB"}; return true;
    case 1: *out = {"SSB", "USB"}; return true;
    case 2: *out = {"AM", "AM"}; return true;
    case 5: *out = {"FM", "FM"}; return true;
    case 6: *out = {"FM", "WFM"}; return true;
    default: return false;
    }
}

bool modeOfCode(int protocol, int code, int dialect, ModeName* out)
{
    switch (protocol) {
    // New-dialect Yaesu shares the Kenwood numbering.
    case ProtocolYaesu: return dialect == YaesuOld ? oldYaesuMode(code, out) : kenwoodMode(code, out);
    case ProtocolKenwood: return kenwoodMode(code, out);
    case ProtocolWolf: return wolfMode(code, out);
    case ProtocolIcom: return icomMode(code, out);
    default: return false;
    }
}

} // namespace

bool rigModeToApp(int protocol, int code, QString* mode, QString* submode, int dialect)
{
    // name is written only on success, so nothing reaches mode or submode for an unknown code.
    ModeName name{};
    if (!modeOfCode(protocol, code, dialect, &name))
        return false;
    if (mode)
        *mode = QString::fromLatin1(name.mode);
    if (submode)
        *submode = QString::fromLatin1(name.submode);
    return true;
}

QString appModeToRigctld(const QString& mode, const QString& submode)
{
    const QString name = mode.trimmed().toUpper();
    // Only the LSB submode gives "LSB"; any other SSB submode gives "USB".
    if (name == QLatin1String("SSB"))
        return submode.trimmed().toUpper() == QLatin1String("LSB") ? QStringLiteral("LSB")
                                                                    : QStringLiteral("USB");
    // An empty mode defaults to "USB".
    if (name.isEmpty())
        return QStringLiteral("USB");
    if (name == QLatin1String("DSB"))
        return QStringLiteral("AM");
    if (name == QLatin1String("NFM"))
        return QStringLiteral("FM");
    // Any other name passes through upper-cased, so "cw" becomes "CW".
    return name;
}

} // namespace movra::cat
