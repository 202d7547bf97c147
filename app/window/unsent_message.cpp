// Notices of unsent messages, translated in the main window's context.
#include "unsent_message.h"

#include "transmit_status_texts.h"

#include <QCoreApplication>

QString refusalNotice(const QStringList &reasons)
{
    // For example, {"busy", "no login"} gives "Not sent: busy; no login". An empty list leaves
    // nothing after the colon.
    return QCoreApplication::translate("MainWindow", "Not sent: %1")
        .arg(reasons.join(QStringLiteral("; ")));
}

QString txFailureText(const QString &resultWord)
{
    using namespace movra;
    if (resultWord == QLatin1String("audio_unavailable"))
        return translatedStatus(TxStatusText::kAudioUnavailable);
    if (resultWord == QLatin1String("tx_build_failed"))
        return translatedStatus(TxStatusText::kBuildFailed);
    if (resultWord == QLatin1String("ptt_link_lost"))
        return translatedStatus(TxStatusText::kPttLinkLost);
    // An unknown word passes through untranslated, so the notice still says something.
    return resultWord;
}

UnsentMessage unsentMessage(const QString &lineText, const QString &unsentText,
                            const QString &reason)
{
    UnsentMessage unsent;
    // A line holding only whitespace counts as blank, so the unsent text replaces it.
    unsent.putBack = lineText.trimmed().isEmpty();
    // When put back, the notice names only the reason, since the text is visible in the line.
    // Otherwise the notice quotes the text, which would else be lost.
    unsent.notice = unsent.putBack
        ? QCoreApplication::translate("MainWindow",
                                      "Not sent (%1): the message is back in the line")
              .arg(reason)
        : QCoreApplication::translate("MainWindow", "Not sent (%1): \"%2\"")
              .arg(reason, unsentText);
    return unsent;
}
