// Pages raise the dialog's own signals; the dialog passes them on.
#include "page_signal_forwarding.h"

#include <QMetaMethod>
#include <QObject>

int forwardMatchingSignals(QObject *page, const QMetaObject &pageBase, QObject *dialog)
{
    const QMetaObject *pageMeta = page->metaObject();
    const QMetaObject *dialogMeta = dialog->metaObject();
    int connected = 0;
    // Starting at the base's method count skips every method the page base declares, so only
    // signals added by the page's own class are looked at.
    for (int i = pageBase.methodCount(); i < pageMeta->methodCount(); ++i) {
        const QMetaMethod signal = pageMeta->method(i);
        if (signal.methodType() != QMetaMethod::Signal)
            continue;
        // Matches by exact signature text, such as "srvLogoutRequested()"; a page signal the
        // dialog lacks is skipped.
        const int target = dialogMeta->indexOfSignal(signal.methodSignature().constData());
        if (target < 0)
            continue;
        // A signal-to-signal connection: each emit from the page re-emits the dialog's signal.
        // Only connections that succeed are counted.
        if (QObject::connect(page, signal, dialog, dialogMeta->method(target)))
            ++connected;
    }
    return connected;
}
