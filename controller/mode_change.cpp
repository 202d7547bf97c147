// Mode-change commands: the mode a correspondent asks for, and the one recommended to it.
#include "mode_change.h"

#include "band_options.h"
#include "fec_table.h"
#include "movra_modem.h"

#include <QRegularExpression>

namespace movra {

namespace {

// Symbol times in ms of the speed codes 1..5.
const char* const kSpeedSymbolMs[] = {"200", "150", "100", "50", "40"};

int speedCodeOfSymbolMs(const QString& value)
{
    // Position i maps to speed code i + 1, so "200" gives 1 and "40" gives 5. Any other text gives
    // 0, which the caller treats as "no change".
    for (int i = 0; i < 5; ++i) {
        if (value == QLatin1String(kSpeedSymbolMs[i]))
            return i + 1;
    }
    return 0;
}

} // namespace

TxModeBytes modeFromChangeCommand(const QString& text, TxModeBytes current)
{
    // The key letter is matched case-sensitively, so only upper-case S, B and F count. The value
    // runs up to the next whitespace. For example, "B S=100 F=xyz" sets speed 3 and leaves the FEC
    // as it was, because "xyz" names no FEC.
    static const QRegularExpression word(QStringLiteral("([SBF])=([^\\s]+)"));
    TxModeBytes mode = current;
    auto it = word.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString value = m.captured(2).toUpper();
        // Only S, B and F can match, so the default branch handles F.
        switch (m.captured(1).at(0).unicode()) {
        case 'S':
            if (const int speed = speedCodeOfSymbolMs(value))
                mode.speed = quint8(speed);
            break;
        case 'B': {
            const int pos = bandListPosFromText(value);
            const int code = pos >= 0 ? bandCodeAt(pos) : -1;
            // A code outside 0..255 would not fit the mode byte, so it leaves the band unchanged.
            if (code >= 0 && code <= 0xFF)
                mode.band = quint8(code);
            break;
        }
        default: {
            const int index = fecIndexOfName(value);
            const int code = index >= 0 ? fecCodeAt(index) : -1;
            if (code >= 0 && code <= 0xFF)
                mode.fec = quint8(code);
            break;
        }
        }
    }
    return mode;
}

bool recommendModeCommand(double reportedSnrDb, int weakTones, int dataTones, TxModeBytes* mode,
                          QString* commandText)
{
    if (!mode || !commandText)
        return false;
    movra_modem_mode_t recommended{};
    // Negative tone counts are clamped to 0 before the unsigned conversion, so -1 cannot wrap to a
    // huge count.
    movra_modem_recommend_mode_from_errors(&recommended, reportedSnrDb, uint32_t(qMax(0, weakTones)),
                                           uint32_t(qMax(0, dataTones)), 0);
    // The mode is written even when formatting then fails and the function returns false.
    mode->fec = recommended.fec;
    mode->speed = recommended.speed;
    mode->band = recommended.band;
    commandText->clear();
    char formatted[64] = {};
    size_t used = 0;
    if (movra_modem_mode_format(&recommended, formatted, sizeof formatted, &used) == MOVRA_MODEM_OK)
        *commandText = QStringLiteral("B ") + QString::fromLatin1(formatted, int(qMin(used, sizeof formatted)));
    return !commandText->isEmpty();
}

} // namespace movra
