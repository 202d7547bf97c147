// Texts from outside are shown as typed by the window's shared pieces and its service lines:
// the tooltip escaping, the real message boxes, and a failed login's code from the service in
// the server page's status line and the re-login dialog's error line.
#include "markup_rows.h"
#include "plain_text.h"
#include "ui_prompts.h"
#include "widget_test_main.h"

#include "../controller/support_service_session.h"
#include "scripted_prompts.h"
#include "srv_reauth_dialog.h"
#include "support_window_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace movra;
using namespace movra::test;

namespace {

// This is the most time, in milliseconds, that the test waits for the window's station to appear
// among the service's presences.
const int SERVICE_WAIT_MS = 20000;

/* A window signed in to the local test service. */
struct ServiceWindow
{
    // The settings get a station already signed in to the test service. Only the service address
    // and the timings are taken from the service's own options, and every other controller option
    // stays as the fixture sets it.
    explicit ServiceWindow(ServiceSessionFixture &service)
        : fixture([&service](AppSettings &s) { service.addSignedInStation(s, 1000); },
                  [&service](ControllerOptions &options) {
                      const ControllerOptions fast = service.options(QString());
                      options.serviceBaseUrl = fast.serviceBaseUrl;
                      options.timings = fast.timings;
                  })
    {
    }

    WindowFixture fixture;
};

} // namespace

class TestPlainTexts : public QObject
{
    Q_OBJECT

private slots:
    // The rows are the shared markup samples, labelled for the tooltip case.
    void toolTipShowsTheTextAsTyped_data() { widget_test::addMarkupRows({"tooltip"}); }

    void toolTipShowsTheTextAsTyped()
    {
        QFETCH(QString, typed);
        // plainToolTip must escape the text so that, read back as it renders, it equals the typed
        // text exactly.
        QCOMPARE(widget_test::readAsShown(plainToolTip(typed)), typed);
    }

    void ordinaryToolTipKeepsItsLook()
    {
        // This text has a double space, an ampersand and a less-than sign, yet it must come back
        // unchanged, and an empty string must stay empty.
        const QString words = QStringLiteral("R1ABC  73 & 5 < 7");
        QCOMPARE(plainToolTip(words), words);
        QCOMPARE(plainToolTip(QString()), QString());
    }

    // No answerer: the real box is shown, read and closed.
    void messageBoxShowsTheTextAsTyped_data() { widget_test::addMarkupRows({"message box"}); }

    void messageBoxShowsTheTextAsTyped()
    {
        QFETCH(QString, typed);
        QVERIFY(ui_prompts::answerer() == nullptr);
        Qt::TextFormat format = Qt::AutoText;
        QString text;
        bool seen = false;
        // The zero-delay timer fires inside the modal loop that warning() starts, so it can read
        // the open box and then close it, since nothing else here would.
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // If no message box is modal at that moment, seen stays false and the check below
            // fails.
            if (!box)
                return;
            seen = true;
            format = box->textFormat();
            text = box->text();
            box->done(QMessageBox::Ok);
        });
        ui_prompts::warning(nullptr, QStringLiteral("Export"), typed);
        QVERIFY(seen);
        // The box must show its text as plain text, so tags in the sample are not read as rich
        // text.
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(text, typed);
    }

    // The window puts a failed login's code into the server status line and, during a
    // re-login, into the dialog's error line.
    void serviceErrorCodeIsShownAsTyped()
    {
        // This starts the local test service; if it cannot start, its error is printed and the
        // test stops.
        ServiceSessionFixture service;
        QVERIFY2(service.ready(), qPrintable(service.error()));
        ScriptedPrompts prompts;
        QStringList reauthErrors;
        QList<Qt::TextFormat> reauthFormats;
        ServiceWindow *window = nullptr;
        // The script is set before the window exists and runs when a dialog opens. A re-login
        // dialog gets every failed-login sample emitted while it is open, and its error line is
        // recorded after each one. Any other dialog is rejected at once.
        prompts.nextDialog([&](QDialog *dialog) {
            auto *reauth = qobject_cast<SrvReauthDialog *>(dialog);
            if (!reauth)
                return int(QDialog::Rejected);
            auto *error = reauth->findChild<QLabel *>("srvReauthError");
            // window is assigned only after the fixture below is built, but this dialog opens
            // later, on the re-login request, so the pointer is set by then.
            AppController *controller = window->fixture.window().stationController();
            for (const QString &typed : widget_test::markupSamples()) {
                emit controller->srvAuthResult(false, typed);
                reauthErrors.append(widget_test::readOnLabel(error));
                reauthFormats.append(error->textFormat());
            }
            return int(QDialog::Rejected);
        });
        ServiceWindow w(service);
        window = &w;
        // Waits until the service sees the station present, so the window is signed in before the
        // failures are emitted.
        QTRY_VERIFY_WITH_TIMEOUT(!service.service.presences().isEmpty(), SERVICE_WAIT_MS);
        AppController *controller = w.fixture.window().stationController();
        auto *status = w.fixture.find<QLabel>("srvStatusLabel");
        QVERIFY(status);
        for (const QString &typed : widget_test::markupSamples()) {
            emit controller->srvAuthResult(false, typed);
            QCOMPARE(status->textFormat(), Qt::PlainText);
            // Each code appears unchanged inside "Server: error (...)"; for example, a sample with
            // angle brackets is read back with its brackets.
            QCOMPARE(widget_test::readOnLabel(status), QStringLiteral("Server: error (%1)").arg(typed));
        }

        emit controller->srvReauthRequired();
        // The request must open exactly one dialog, the re-login one.
        QCOMPARE(prompts.dialogs, QStringList{"srvReauthDialog"});
        QStringList expected;
        for (const QString &typed : widget_test::markupSamples())
            expected.append(QStringLiteral("Login failed (%1).").arg(typed));
        // There must be one error line per sample, in sample order, each of the form "Login failed
        // (code).".
        QCOMPARE(reauthErrors, expected);
        // This check keeps the format loop below from passing with nothing in it if the dialog
        // never ran.
        QVERIFY(!reauthFormats.isEmpty());
        for (Qt::TextFormat format : std::as_const(reauthFormats))
            QCOMPARE(format, Qt::PlainText);
    }
};

MOVRA_WIDGET_TEST_MAIN(TestPlainTexts)
#include "test_plain_texts.moc"
