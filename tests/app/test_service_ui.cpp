// What the window shows of the web-service session: the server dot, the publishing rows, the
// update offer with its https-only link opening, and the block message; then a whole window
// against the local test service: login and station choice, re-login, update offer, block.
#include "publish_state.h"
#include "update_offer_dialog.h"
#include "widget_test_main.h"

#include "../controller/support_service_session.h"
#include "air_panel.h"
#include "data_paths.h"
#include "display_time_zone.h"
#include "message_store.h"
#include "scripted_prompts.h"
#include "settings_dialog.h"
#include "srv_client.h"
#include "srv_reauth_dialog.h"
#include "station_pick_dialog.h"
#include "support_window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

using namespace movra;
using namespace movra::test;

namespace {

// A main window whose controller talks to the local test service over TLS.
struct ServiceWindow
{
    // Builds the window with the caller's settings hook, and takes only the service base URL and
    // the timings from the service fixture's controller options. Every other controller option
    // stays as WindowFixture sets it.
    explicit ServiceWindow(ServiceSessionFixture &service,
                           const std::function<void(AppSettings &)> &prepare)
        : fixture(prepare, [&service](ControllerOptions &options) {
              // The service fixture is asked for its options with an empty argument, and only two
              // fields of the result are used on the next lines.
              const ControllerOptions fast = service.options(QString());
              options.serviceBaseUrl = fast.serviceBaseUrl;
              options.timings = fast.timings;
          })
    {
        // After construction, the client gets a 100 ms retry delay and a 5 s transfer timeout. A
        // controller without a client skips this step, so the same wrapper still works when no
        // client exists.
        SrvClientTimings timings;
        timings.retryDelayMs = 100;
        timings.transferTimeoutMs = 5000;
        if (SrvClient *client = fixture.window().stationController()->srvClient())
            client->setTimings(timings);
    }

    // Reads the label's dynamic "srv" property. An unset property gives an empty string rather
    // than a state name.
    QString dotState() { return fixture.find<QLabel>("srvDot")->property("srv").toString(); }

    // Declared as the only member, so the initializer list above builds it before the constructor
    // body adjusts the client timings.
    WindowFixture fixture;
};

// Records every "srv" state the server dot takes, in order.
class DotStates : public QObject
{
public:
    // Attaches as an event filter, so only changes after this point are recorded. States set
    // before the object exists are not in seen.
    explicit DotStates(QLabel *dot) { dot->installEventFilter(this); }
    QStringList seen;

protected:
    // Reacts to any dynamic property change on the label, then reads "srv" itself. A change of
    // another property, or a repeat of the same state, adds nothing because of the comparison with
    // the last entry.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::DynamicPropertyChange) {
            const QString state = watched->property("srv").toString();
            if (seen.isEmpty() || seen.last() != state)
                seen.append(state);
        }
        // Returning false lets the label still receive the event, so watching does not alter its
        // behaviour.
        return false;
    }
};

// Upper bound for every QTRY wait and qWaitFor against the local service. The waits end as soon as
// the condition holds.
const int SERVICE_WAIT_MS = 20000;

} // namespace

// Stands in for the system's browser: records the links handed to it.
class LinkCatcher : public QObject
{
    Q_OBJECT

public:
    // Every link handed over, in the order received, so tests can compare both count and exact
    // URLs.
    QList<QUrl> opened;

public slots:
    // Registered through setUrlHandler by the name "open", so it has to stay a slot with exactly
    // this name and a QUrl argument.
    void open(const QUrl &url) { opened.append(url); }
};

// QtTest runs each private slot as a case. A slot ending in _data fills the rows for the slot of
// the same name without the suffix.
class TestServiceUi : public QObject
{
    Q_OBJECT

private slots:
    // With a false first argument the state is "off" even when the second is true; "try" and "ok"
    // differ only in the second argument.
    void serverDotStates()
    {
        QCOMPARE(serverIndicatorState(false, true), QString("off"));
        QCOMPARE(serverIndicatorState(true, false), QString("try"));
        QCOMPARE(serverIndicatorState(true, true), QString("ok"));
    }

    // Each row gives the facts handed to publishRowsOf and the publishing line it must produce.
    void publishingRows_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("reauth");
        QTest::addColumn<bool>("bound");
        QTest::addColumn<bool>("idStored");
        QTest::addColumn<qint64>("windowStart");
        QTest::addColumn<int>("unsent");
        QTest::addColumn<QString>("line");
        // The expected text for the bound row is built with the same formatWithZone call, so the
        // test does not depend on the machine's time zone.
        const qint64 start = 1700000000;
        const QString since = formatWithZone(start);
        // Logged out gives an empty line even with 5 unsent, so the unsent count is not shown once
        // the session is over.
        QTest::newRow("logged out") << false << false << true << true << start << 5 << "";
        QTest::newRow("bound, two unsent") << true << false << true << true << start << 2
            << QString("Only contacts after %1 will be published. Unsent contacts: 2").arg(since);
        // Logged in and bound, but a zero window start with nothing unsent, also gives an empty
        // line.
        QTest::newRow("bound, no window") << true << false << true << true << qint64(0) << 0 << "";
        // A pending re-login shows the expiry text whether or not loggedIn is set. The unsent
        // suffix appears only with a nonzero count, as the next row shows with 3.
        QTest::newRow("re-login, nothing unsent") << false << true << true << true << start << 0
            << QString::fromUtf8("Session expired — log in again.");
        QTest::newRow("re-login, unsent") << true << true << true << true << start << 3
            << QString::fromUtf8("Session expired — log in again. Unsent contacts: 3");
        // Bound false with an id still stored means the station is unavailable. With no id stored
        // either, the next row asks for a station instead.
        QTest::newRow("station gone") << true << false << false << true << start << 1
            << QString::fromUtf8("Station is unavailable — log out and log in again. Unsent contacts: 1");
        QTest::newRow("no station yet") << true << false << false << false << qint64(0) << 0
            << QString::fromUtf8("Select a station — publishing will start after confirmation.");
    }

    // The window start of each row also fills sessionSince, so one column drives both times.
    void publishingRows()
    {
        QFETCH(bool, loggedIn);
        QFETCH(bool, reauth);
        QFETCH(bool, bound);
        QFETCH(bool, idStored);
        QFETCH(qint64, windowStart);
        QFETCH(int, unsent);
        QFETCH(QString, line);
        PublishFacts f;
        f.loggedIn = loggedIn;
        f.reauthPending = reauth;
        f.stationBound = bound;
        f.stationIdStored = idStored;
        f.sessionSince = windowStart;
        f.windowStart = windowStart;
        f.unsent = unsent;
        const PublishRows rows = publishRowsOf(f);
        QCOMPARE(rows.publishing, line);
        // Only the "logged out" row meets this condition. There both "since" fields must show the
        // dash placeholder rather than a formatted time.
        if (!loggedIn && !reauth) {
            QCOMPARE(rows.loggedInSince, QString::fromUtf8("—"));
            QCOMPARE(rows.stationBoundSince, QString::fromUtf8("—"));
        }
    }

    // Refusals quote the rejected link inside the message. A link without a scheme gets a
    // different, link-free message, and only https returns an empty line.
    void onlyHttpsLinksReachTheHandler_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("line");
        QTest::newRow("https") << "https://example.org/movra.deb" << true << "";
        QTest::newRow("http") << "http://example.org/movra.deb" << false
                              << "Update: only https download links are opened (http://example.org/movra.deb)";
        QTest::newRow("file") << "file:///etc/passwd" << false
                              << "Update: only https download links are opened (file:///etc/passwd)";
        QTest::newRow("no scheme") << "example.org/movra.deb" << false << "Update: invalid download URL";
    }

    // The catcher is registered for all three schemes, so a link that slipped through would be
    // counted instead of reaching the desktop. A count of 0 or 1 tells whether openUpdateLink
    // passed the link on.
    void onlyHttpsLinksReachTheHandler()
    {
        QFETCH(QString, link);
        QFETCH(bool, opened);
        QFETCH(QString, line);
        LinkCatcher catcher;
        for (const char *scheme : {"https", "http", "file"})
            QDesktopServices::setUrlHandler(scheme, &catcher, "open");
        QCOMPARE(openUpdateLink(link), line);
        QCOMPARE(catcher.opened.size(), opened ? 1 : 0);
        // The handlers are removed again so later cases see the normal desktop handling.
        for (const char *scheme : {"https", "http", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
    }

    // Checks that notes are plain text, and which choice the Escape key and each button leave
    // behind.
    void updateOfferChoices()
    {
        UpdateOfferDialog offer("9.9.9", "<b>notes</b>");
        // Notes are shown as plain text, never as markup.
        bool notesPlain = false;
        // Any single label with the raw markup as its text and PlainText format satisfies the
        // check, thanks to the |= across all labels.
        for (QLabel *label : offer.findChildren<QLabel *>())
            notesPlain |= label->text() == "<b>notes</b>" && label->textFormat() == Qt::PlainText;
        QVERIFY(notesPlain);
        offer.show();
        // Escape on the shown dialog closes it without a choice, so the result stays NoChoice.
        QTest::keyClick(&offer, Qt::Key_Escape);
        QCOMPARE(offer.choice(), UpdateOfferDialog::NoChoice);

        UpdateOfferDialog close("9.9.9", QString());
        close.findChild<QPushButton *>("updateClose")->click();
        QCOMPARE(close.choice(), UpdateOfferDialog::CloseProgram);
        UpdateOfferDialog update("9.9.9", QString());
        // updateOpen is the default button, so Enter would pick the update. Clicking it sets
        // Update and also accepts the dialog.
        QVERIFY(update.findChild<QPushButton *>("updateOpen")->isDefault());
        update.findChild<QPushButton *>("updateOpen")->click();
        QCOMPARE(update.choice(), UpdateOfferDialog::Update);
        QCOMPARE(update.result(), int(QDialog::Accepted));
    }

    // Logs in from the Server page, picks the one station in the pick dialog, and checks the bind
    // request, the dot's path, the saved id and a quiet log-out.
    void loginFromServerPagePicksAndBindsAStation()
    {
        ServiceSessionFixture service;
        QVERIFY2(service.ready(), qPrintable(service.error()));
        // The Server page takes nicknames of four characters or more and passwords of eight.
        service.service.addUser("oper1", "secret-88");
        // addStation returns the station id, which is used both as the combo item data and inside
        // the bind path below.
        const QString station = service.service.addStation("oper1", "Home", "UA3XYZ", "KO85");
        ScriptedPrompts prompts;
        bool pickWasActiveModal = false;
        // Any dialog other than the station pick is rejected. For the pick, a zero-delay timer
        // queued before exec() fires inside the dialog's own event loop. There it can check that
        // the pick is the active modal widget, select the station by its data and press OK.
        prompts.nextDialog([&](QDialog *dialog) {
            auto *pick = qobject_cast<StationPickDialog *>(dialog);
            if (!pick)
                return int(QDialog::Rejected);
            QTimer::singleShot(0, pick, [&, pick] {
                pickWasActiveModal = QApplication::activeModalWidget() == pick;
                auto *combo = pick->findChild<QComboBox *>();
                combo->setCurrentIndex(combo->findData(station));
                pick->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            });
            return pick->exec();
        });
        // Empty station fields and zero leave the window with no stored station, and the dot
        // starts at "off".
        ServiceWindow w(service, [](AppSettings &s) { useServiceStation(s, QString(), QString(), 0); });
        QCOMPARE(w.dotState(), QString("off"));
        // Created after the initial "off" check, so seen lists only what the login causes.
        DotStates dot(w.fixture.find<QLabel>("srvDot"));
        w.fixture.window().show();

        QLineEdit *nick = w.fixture.find<QLineEdit>("srvNick");
        QLineEdit *pass = w.fixture.find<QLineEdit>("srvPass");
        QVERIFY(nick && pass);
        // The nickname field is cleared first so keyClicks does not append to text already in it.
        nick->clear();
        QTest::keyClicks(nick, "oper1");
        QTest::keyClicks(pass, "secret-88");
        auto *login = w.fixture.find<QPushButton>("srvLoginBtn");
        QVERIFY(login->isEnabled());
        login->click();

        const QString bindPath = "/stations/" + station + "/bind";
        // A request to the bind path shows that the pick was confirmed and reached the service. By
        // then the modal check inside the dialog has run.
        QTRY_VERIFY_WITH_TIMEOUT(!service.service.requestsTo(bindPath).isEmpty(), SERVICE_WAIT_MS);
        QVERIFY(pickWasActiveModal);
        QCOMPARE(prompts.dialogs, QStringList{"stationPickDialog"});
        QTRY_COMPARE_WITH_TIMEOUT(w.dotState(), QString("ok"), SERVICE_WAIT_MS);
        // Earlier states may vary, but the last two must be "try" then "ok". On failure the
        // message lists every recorded state.
        QVERIFY2(dot.seen.size() >= 2 && dot.seen.at(dot.seen.size() - 2) == "try"
                     && dot.seen.last() == "ok",
                 qPrintable(dot.seen.join(',')));
        QTRY_COMPARE_WITH_TIMEOUT(w.fixture.settings().srvStationId(), station, SERVICE_WAIT_MS);
        // The page masks the session; the password typed is gone from it.
        QVERIFY(!pass->text().contains("secret-88"));

        // Nothing unsent: log-out asks nothing, and the window looks logged out only once the
        // controller says so (after the offline presence was answered).
        QSignalSpy loggedIn(w.fixture.window().stationController(), &AppController::srvLoggedInChanged);
        // Right after the click the dot still reads "ok". It changes only after the controller
        // reports the log-out.
        w.fixture.find<QPushButton>("srvLogoutBtn")->click();
        QCOMPARE(w.dotState(), QString("ok"));
        // Waits for the controller's first srvLoggedInChanged, whose argument must be false.
        QTRY_VERIFY_WITH_TIMEOUT(!loggedIn.isEmpty(), SERVICE_WAIT_MS);
        QCOMPARE(loggedIn.first().first().toBool(), false);
        QTRY_COMPARE_WITH_TIMEOUT(w.dotState(), QString("off"), SERVICE_WAIT_MS);
        // The log-out reached the service's session endpoint. No further dialog, box or unexpected
        // prompt appeared, because nothing was unsent.
        QVERIFY(!service.service.requestsTo("/auth/session").isEmpty());
        QCOMPARE(prompts.dialogs, QStringList{"stationPickDialog"});
        QVERIFY(prompts.boxes.isEmpty());
        QVERIFY2(prompts.unexpected.isEmpty(), qPrintable(prompts.unexpected.join(", ")));
    }

    // With one unsent contact, log-out asks first. Cancel keeps the station bound and sends
    // nothing; "Log out" goes through.
    void logOutWithUnsentContactsAsksFirst()
    {
        ServiceSessionFixture service;
        QVERIFY2(service.ready(), qPrintable(service.error()));
        // 100 s before now, and the contact is stamped at since + 50. So it lies inside the
        // session window and still in the past.
        const qint64 since = QDateTime::currentSecsSinceEpoch() - 100;
        ServiceWindow w(service, [&](AppSettings &s) {
            service.addSignedInStation(s, since);
            // Held back from publishing, so the contact stays unsent.
            s.setSrvPublishIncoming(false);
            s.setSrvPublishOutgoing(false);
            // The contact is written straight into the messages file before the controller starts.
            // waitUntilSaved ensures the file is complete when the window reads it.
            MessageStore store(messagesFilePath());
            LogEntry entry;
            entry.ts = since + 50;
            entry.has_message_id = true;
            entry.message_id = MessageId{1, 2, 3, 4, 5, 6, 7, 8};
            store.append(entry);
            store.save();
            store.waitUntilSaved();
        });
        // A presence at the service shows the controller is signed in before the log-out is tried.
        QTRY_VERIFY_WITH_TIMEOUT(!service.service.presences().isEmpty(), SERVICE_WAIT_MS);
        ScriptedPrompts prompts;
        QString question;
        // Queues a handler for the next dialog. It records text and informative text joined by
        // "|", clicks the button whose text matches exactly, and returns the box's result. button
        // is captured by value because the handler runs after press has returned.
        const auto press = [&](const char *button) {
            prompts.nextDialog([&question, button](QDialog *dialog) {
                auto *box = qobject_cast<QMessageBox *>(dialog);
                if (!box)
                    return int(QDialog::Rejected);
                question = box->text() + "|" + box->informativeText();
                for (QAbstractButton *b : box->buttons())
                    if (b->text() == QLatin1String(button))
                        b->click();
                return box->result();
            });
        };
        press("Cancel");
        w.fixture.find<QPushButton>("srvLogoutBtn")->click();
        QCOMPARE(prompts.dialogs, QStringList{"logoutQuestion"});
        // The informative text carries the count 1 and the same formatted start time, so the count
        // comes from the stored contact.
        QVERIFY2(question.startsWith("Changing the station is possible only by logging out and "
                                     "logging in again.|Unsent contacts of this period: 1 (after "
                                     + formatWithZone(since) + ")"),
                 qPrintable(question));
        // A short pause gives a log-out that wrongly went ahead time to reach the service before
        // the two checks below.
        QTest::qWait(200);
        QVERIFY(w.fixture.window().stationController()->srvStationBound());
        QVERIFY(service.service.requestsTo("/auth/session").isEmpty());

        press("Log out");
        w.fixture.find<QPushButton>("srvLogoutBtn")->click();
        // The second click also asked, so each log-out with unsent contacts asks again.
        QCOMPARE(prompts.dialogs.size(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(w.dotState(), QString("off"), SERVICE_WAIT_MS);
        QCOMPARE(w.fixture.settings().srvStationId(), QString());
        QVERIFY2(prompts.unexpected.isEmpty(), qPrintable(prompts.unexpected.join(", ")));
    }

    // With two unsent contacts, closing asks first. Cancel keeps the window open with Cancel as
    // both default and escape button; "Close" lets it close.
    void closeWithUnsentContactsAsksFirst()
    {
        ServiceSessionFixture service;
        QVERIFY2(service.ready(), qPrintable(service.error()));
        const qint64 since = QDateTime::currentSecsSinceEpoch() - 100;
        ServiceWindow w(service, [&](AppSettings &s) {
            service.addSignedInStation(s, since);
            // Held back from publishing, so the two contacts stay unsent.
            s.setSrvPublishIncoming(false);
            s.setSrvPublishOutgoing(false);
            MessageStore store(messagesFilePath());
            // n gives the two contacts distinct message ids and timestamps, since + 51 and since +
            // 52.
            for (quint8 n : {1, 2}) {
                LogEntry entry;
                entry.ts = since + 50 + n;
                entry.has_message_id = true;
                entry.message_id = MessageId{n, 2, 3, 4, 5, 6, 7, 8};
                store.append(entry);
            }
            store.save();
            store.waitUntilSaved();
        });
        MainWindow &window = w.fixture.window();
        window.show();
        // The window is shown and exposed first, so close() goes through the real close handling
        // of a visible window.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(!service.service.presences().isEmpty(), SERVICE_WAIT_MS);
        ScriptedPrompts prompts;
        QString title;
        QString question;
        bool cancelIsDefault = false;
        const auto press = [&](const char *button) {
            prompts.nextDialog([&, button](QDialog *dialog) {
                auto *box = qobject_cast<QMessageBox *>(dialog);
                if (!box)
                    return int(QDialog::Rejected);
                title = box->windowTitle();
                question = box->text() + "|" + box->informativeText();
                // True only if a default button exists, is also the escape button, and reads
                // "Cancel". Enter and Escape then both cancel.
                cancelIsDefault = box->defaultButton()
                                  && box->defaultButton() == box->escapeButton()
                                  && box->defaultButton()->text() == QLatin1String("Cancel");
                for (QAbstractButton *b : box->buttons())
                    if (b->text() == QLatin1String(button))
                        b->click();
                return box->result();
            });
        };

        press("Cancel");
        // close() returns false when the close is refused, and the window stays visible.
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        QCOMPARE(prompts.dialogs, QStringList{"closeQuestion"});
        QCOMPARE(title, QString("Close application"));
        QCOMPARE(question, QString("Unsent contacts: 2.|They are saved; on the next launch a retry "
                                   "will be made (with the form filters applied)."));
        QVERIFY(cancelIsDefault);

        press("Close");
        // After "Close" is pressed, close() succeeds and hides the window.
        QVERIFY(window.close());
        QVERIFY(!window.isVisible());
        QVERIFY2(prompts.unexpected.isEmpty(), qPrintable(prompts.unexpected.join(", ")));
    }

    // The stations window and the air panel's mode 2 open and close together, whichever side
    // starts it.
    void stationsWindowFollowsTheAirPanel()
    {
        ServiceSessionFixture service;
        QVERIFY2(service.ready(), qPrintable(service.error()));
        ServiceWindow w(service, [&](AppSettings &s) {
            service.addSignedInStation(s, QDateTime::currentSecsSinceEpoch() - 100);
        });
        w.fixture.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.fixture.window()));
        QTRY_COMPARE_WITH_TIMEOUT(w.dotState(), QString("ok"), SERVICE_WAIT_MS);
        auto *panel = w.fixture.find<AirPanel>("airPanel");
        auto *stations = w.fixture.find<QDialog>("stationsDialog");
        QVERIFY(panel && stations && !stations->isVisible());

        // The settings dialog's signal is emitted directly. The panel mode changes at once, while
        // the stations window may appear later, hence the QTRY wait.
        emit w.fixture.find<SettingsDialog>("settingsDialog")->stationsWindowRequested();
        QCOMPARE(panel->mode(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(stations->isVisible(), SERVICE_WAIT_MS);

        // Closing the window itself brings the air panel back to the air log.
        stations->close();
        // Closing the dialog resets the panel to mode 0 synchronously, before the next line.
        QCOMPARE(panel->mode(), 0);
        QVERIFY(!stations->isVisible());

        // The other direction: setting the panel mode opens the window, and going back to 0 hides
        // it at once.
        panel->setMode(2);
        QTRY_VERIFY_WITH_TIMEOUT(stations->isVisible(), SERVICE_WAIT_MS);
        panel->setMode(0);
        QVERIFY(!stations->isVisible());
    }

    // A default WindowFixture has no service address, so no client exists and no server group or
    // Server tab may show.
    void noServiceAddressNoServerWidgets()
    {
        WindowFixture w;
        QVERIFY(!w.window().stationController()->hasSrvClient());
        w.window().show();
        QVERIFY(!w.find<QWidget>("serverGroup")->isVisible());
        auto *settingsTabs = w.find<QWidget>("settingsDialog")->findChild<QTabWidget *>();
        // Every tab titled "Server" must be hidden. If no such tab exists, the loop passes.
        for (int i = 0; i < settingsTabs->count(); ++i)
            QVERIFY2(settingsTabs->tabText(i) != "Server" || !settingsTabs->isTabVisible(i),
                     "the Server page shows without a service");
    }

    // With a station already stored, a station list arriving from the service opens no pick
    // dialog, even when the list lacks the stored id.
    void stationListWithAStoredStationAsksNothing()
    {
        ServiceSessionFixture service;
        QVERIFY2(service.ready(), qPrintable(service.error()));
        ScriptedPrompts prompts;
        ServiceWindow w(service, [&](AppSettings &s) { service.addSignedInStation(s, 1000); });
        QTRY_VERIFY_WITH_TIMEOUT(!service.service.presences().isEmpty(), SERVICE_WAIT_MS);
        emit w.fixture.window().stationController()->srvMyStations(
            QJsonArray{QJsonObject{{"station_id", "other"}}});
        // Checked right after the emit, so a dialog opened synchronously by the signal would
        // already be recorded.
        QVERIFY(prompts.dialogs.isEmpty());
    }

    // The server page's status line says why a login failed; the status bar warns when a
    // re-login went to another station with contacts still unsent, and only then.
    void authErrorsAndAnotherStationAreShown()
    {
        ServiceSessionFixture service;
        QVERIFY2(service.ready(), qPrintable(service.error()));
        ScriptedPrompts prompts;
        ServiceWindow w(service, [&](AppSettings &s) { service.addSignedInStation(s, 1000); });
        QTRY_VERIFY_WITH_TIMEOUT(!service.service.presences().isEmpty(), SERVICE_WAIT_MS);
        auto *controller = w.fixture.window().stationController();
        auto *status = w.fixture.find<QLabel>("srvStatusLabel");
        QVERIFY(status);
        emit controller->srvAuthResult(false, QStringLiteral("rate_limited"));
        // The status label updates synchronously on the signal and quotes the raw code. A later
        // success replaces it with "connected".
        QCOMPARE(status->text(), QStringLiteral("Server: error (rate_limited)"));
        emit controller->srvAuthResult(true, QString());
        QCOMPARE(status->text(), QStringLiteral("Server: connected"));

        QStatusBar *bar = w.fixture.window().statusBar();
        // A true first argument with 3 unsent, or false with 0, leaves the status bar empty. Only
        // false together with a nonzero count shows the warning.
        emit controller->srvReauthFinished(true, 3);
        emit controller->srvReauthFinished(false, 0);
        QCOMPARE(bar->currentMessage(), QString());
        emit controller->srvReauthFinished(false, 3);
        QCOMPARE(bar->currentMessage(),
                 QString::fromUtf8("Server: another station — 3 unsent contacts will not be published."));
        QVERIFY2(prompts.unexpected.isEmpty(), qPrintable(prompts.unexpected.join(", ")));
    }

    // A revoked token brings up the re-login dialog. The dialog shows the service's error and the
    // texts for several codes, and its "Log out" clears the station.
    void revokedTokenAsksForReloginAndLogOutLogsOut()
    {
        ServiceSessionFixture service;
        QVERIFY2(service.ready(), qPrintable(service.error()));
        ScriptedPrompts prompts;
        QString serviceError;
        QStringList tableErrors;
        // Five codes, including a capitalised one, whose texts are read from the dialog's error
        // label below.
        const QStringList codes{"rate_limited", "session_expired", "invalid_ticket",
                                "Invalid_Credentials", "server_error"};
        // Set only after the window exists. The handler reads it once the revoked token is
        // noticed, which happens after the assignment.
        ServiceWindow *window = nullptr;
        // Types wrong credentials and waits until the error label fills; the wait result is
        // ignored and the text is checked later. It then emits each code and records the label
        // text after each, before pressing the dialog's log-out.
        prompts.nextDialog([&](QDialog *dialog) {
            auto *reauth = qobject_cast<SrvReauthDialog *>(dialog);
            if (!reauth)
                return int(QDialog::Rejected);
            reauth->show();
            auto *error = reauth->findChild<QLabel *>("srvReauthError");
            QTest::keyClicks(reauth->findChild<QLineEdit *>("srvReauthNick"), "op1");
            QTest::keyClicks(reauth->findChild<QLineEdit *>("srvReauthPass"), "wrong");
            reauth->findChild<QPushButton *>("srvReauthLogin")->click();
            (void)QTest::qWaitFor([&] { return !error->text().isEmpty(); }, SERVICE_WAIT_MS);
            serviceError = error->text();
            AppController *controller = window->fixture.window().stationController();
            for (const QString &code : codes) {
                emit controller->srvAuthResult(false, code);
                tableErrors.append(error->text());
            }
            reauth->findChild<QPushButton *>("srvReauthLogout")->click();
            return reauth->result();
        });
        ServiceWindow w(service, [&](AppSettings &s) { service.addSignedInStation(s, 1000); });
        window = &w;
        QTRY_VERIFY_WITH_TIMEOUT(!service.service.presences().isEmpty(), SERVICE_WAIT_MS);
        AppController *controller = w.fixture.window().stationController();
        // Revoking the stored token and calling fetchMe makes the next request fail with it, which
        // starts the re-login.
        service.service.revokeToken(w.fixture.settings().srvToken());
        controller->srvClient()->fetchMe();

        QTRY_COMPARE_WITH_TIMEOUT(prompts.dialogs, QStringList{"srvReauthDialog"}, SERVICE_WAIT_MS);
        QCOMPARE(serviceError, QString("Invalid nickname or password."));
        // session_expired and invalid_ticket share one text. The capitalised Invalid_Credentials
        // falls to the generic "Login failed (code)" form like server_error, so codes match
        // exactly.
        QCOMPARE(tableErrors, (QStringList{"Too many attempts. Try again later.",
                                           "Session expired. Log in again.",
                                           "Session expired. Log in again.",
                                           "Login failed (Invalid_Credentials).",
                                           "Login failed (server_error)."}));
        // "Log out" in the dialog logs out (nothing unsent, so without a question).
        QTRY_VERIFY_WITH_TIMEOUT(!controller->srvReauthPending(), SERVICE_WAIT_MS);
        // After the dialog's log-out the station id is cleared, the dot is off, and no message box
        // was needed.
        QCOMPARE(w.fixture.settings().srvStationId(), QString());
        QCOMPARE(w.dotState(), QString("off"));
        QVERIFY(prompts.boxes.isEmpty());
        QVERIFY2(prompts.unexpected.isEmpty(), qPrintable(prompts.unexpected.join(", ")));
    }

    void updateOfferOpensOnlyHttpsLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opened");
        // Both links point at the local address and differ only in scheme.
        QTest::newRow("https") << "https://127.0.0.1/movra-99.deb" << true;
        QTest::newRow("http") << "http://127.0.0.1/movra-99.deb" << false;
    }

    void updateOfferOpensOnlyHttpsLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, opened);
        ServiceSessionFixture service;
        QVERIFY2(service.ready(), qPrintable(service.error()));
        // The service advertises version 99.0.0 with the row's link and some notes. The window
        // gets this offer on its own.
        service.service.setAppVersion(
            QJsonObject{{"version", "99.0.0"}, {"download_url", link}, {"notes", "Faster decoding"}});
        LinkCatcher catcher;
        for (const char *scheme : {"https", "http"})
            QDesktopServices::setUrlHandler(scheme, &catcher, "open");
        ScriptedPrompts prompts;
        // Presses the open button of whatever dialog comes, without a type check, and returns its
        // result.
        prompts.nextDialog([](QDialog *dialog) {
            dialog->findChild<QPushButton *>("updateOpen")->click();
            return dialog->result();
        });
        ServiceWindow w(service, [&](AppSettings &s) { service.addSignedInStation(s, 1000); });
        QTRY_COMPARE_WITH_TIMEOUT(prompts.dialogs, QStringList{"updateOfferDialog"}, SERVICE_WAIT_MS);
        for (const char *scheme : {"https", "http"})
            QDesktopServices::unsetUrlHandler(scheme);
        // https reaches the catcher exactly once with the same URL; http reaches it never.
        QCOMPARE(catcher.opened, opened ? QList<QUrl>{QUrl(link)} : QList<QUrl>{});
        auto *events = w.fixture.find<QListWidget>("eventList");
        QStringList lines;
        for (int row = 0; row < events->count(); ++row)
            lines.append(events->item(row)->text());
        // lines.filter matches substrings, so exactly one event-list line must contain the refusal
        // for http, and none for https.
        const QString refusal = "Update: only https download links are opened (" + link + ")";
        QCOMPARE(lines.filter(refusal).size(), opened ? 0 : 1);
    }

    // Pressing "Close" in the update offer makes the main window go away.
    void closeInTheUpdateOfferClosesTheWindow()
    {
        ServiceSessionFixture service;
        QVERIFY2(service.ready(), qPrintable(service.error()));
        // The offer has a version only, with no download link or notes.
        service.service.setAppVersion(QJsonObject{{"version", "99.0.0"}});
        ScriptedPrompts prompts;
        prompts.nextDialog([](QDialog *dialog) {
            dialog->findChild<QPushButton *>("updateClose")->click();
            return dialog->result();
        });
        ServiceWindow w(service, [&](AppSettings &s) { service.addSignedInStation(s, 1000); });
        w.fixture.window().show();
        QTRY_COMPARE_WITH_TIMEOUT(prompts.dialogs, QStringList{"updateOfferDialog"}, SERVICE_WAIT_MS);
        QTRY_VERIFY_WITH_TIMEOUT(!w.fixture.window().isVisible(), SERVICE_WAIT_MS);
    }

    void blockedApplicationShowsTheMessageThenQuits()
    {
        ServiceSessionFixture service;
        QVERIFY2(service.ready(), qPrintable(service.error()));
        // Every request to the desktop app-versions path gets a scripted 403 with the
        // application_blocked code.
        service.service.scriptReply("/app-versions/desktop",
                                    ScriptedReply{403, R"({"code":"application_blocked"})"});
        ScriptedPrompts prompts;
        int quits = 0;
        bool quitAfterDialog = false;
        // A zero-delay timer clicks the first push button found, from inside the dialog's own
        // exec() loop, so the dialog closes as a user would close it.
        prompts.nextDialog([&](QDialog *dialog) {
            QTimer::singleShot(0, dialog, [dialog] {
                auto *ok = dialog->findChild<QPushButton *>();
                ok->click();
            });
            return dialog->exec();
        });
        ServiceWindow w(service, [&](AppSettings &s) { service.addSignedInStation(s, 1000); });
        // Replaces the real quit with a counter. It also records whether the block dialog, and
        // only it, had been shown when the quit came.
        w.fixture.window().setQuitAction([&] {
            ++quits;
            quitAfterDialog = prompts.dialogs == QStringList{"blockedDialog"};
        });
        QTRY_COMPARE_WITH_TIMEOUT(quits, 1, SERVICE_WAIT_MS);
        QVERIFY(quitAfterDialog);
        // The block is also saved in the settings.
        QVERIFY(w.fixture.settings().appBlocked());
        // A second block report shows nothing more.
        emit w.fixture.window().stationController()->srvApplicationBlocked();
        // A second block signal neither quits again nor shows a second dialog.
        QCOMPARE(quits, 1);
        QCOMPARE(prompts.dialogs.size(), 1);
    }
};

MOVRA_WIDGET_TEST_MAIN(TestServiceUi)
#include "test_service_ui.moc"
