// What the window shows of the web-service session: the server dot, the publishing rows, the
// update offer with its https-only link opening, and the block message.
#include "publish_state.h"
#include "update_offer_dialog.h"
#include "widget_test_main.h"

#include "display_time_zone.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>

// Stands in for the system's browser: records the links handed to it.
class LinkCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

class TestServiceUi : public QObject
{
    Q_OBJECT

private slots:
    void serverDotStates()
    {
        QCOMPARE(serverIndicatorState(false, true), QString("off"));
        QCOMPARE(serverIndicatorState(true, false), QString("try"));
        QCOMPARE(serverIndicatorState(true, true), QString("ok"));
    }

    void publishingRows_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("reauth");
        QTest::addColumn<bool>("bound");
        QTest::addColumn<bool>("idStored");
        QTest::addColumn<qint64>("windowStart");
        QTest::addColumn<int>("unsent");
        QTest::addColumn<QString>("line");
        const qint64 start = 1700000000;
        const QString since = formatWithZone(start);
        QTest::newRow("logged out") << false << false << true << true << start << 5 << "";
        QTest::newRow("bound, two unsent") << true << false << true << true << start << 2
            << QString("Only contacts after %1 will be published. Unsent contacts: 2").arg(since);
        QTest::newRow("bound, no window") << true << false << true << true << qint64(0) << 0 << "";
        QTest::newRow("re-login, nothing unsent") << false << true << true << true << start << 0
            << QString::fromUtf8("Session expired — log in again.");
        QTest::newRow("re-login, unsent") << true << true << true << true << start << 3
            << QString::fromUtf8("Session expired — log in again. Unsent contacts: 3");
        QTest::newRow("station gone") << true << false << false << true << start << 1
            << QString::fromUtf8("Station is unavailable — log out and log in again. Unsent contacts: 1");
        QTest::newRow("no station yet") << true << false << false << false << qint64(0) << 0
            << QString::fromUtf8("Select a station — publishing will start after confirmation.");
    }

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
        if (!loggedIn && !reauth) {
            QCOMPARE(rows.loggedInSince, QString::fromUtf8("—"));
            QCOMPARE(rows.stationBoundSince, QString::fromUtf8("—"));
        }
    }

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
        for (const char *scheme : {"https", "http", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
    }

    void updateOfferChoices()
    {
        UpdateOfferDialog offer("9.9.9", "<b>notes</b>");
        // Notes are shown as plain text, never as markup.
        bool notesPlain = false;
        for (QLabel *label : offer.findChildren<QLabel *>())
            notesPlain |= label->text() == "<b>notes</b>" && label->textFormat() == Qt::PlainText;
        QVERIFY(notesPlain);
        offer.show();
        QTest::keyClick(&offer, Qt::Key_Escape);
        QCOMPARE(offer.choice(), UpdateOfferDialog::NoChoice);

        UpdateOfferDialog close("9.9.9", QString());
        close.findChild<QPushButton *>("updateClose")->click();
        QCOMPARE(close.choice(), UpdateOfferDialog::CloseProgram);
        UpdateOfferDialog update("9.9.9", QString());
        QVERIFY(update.findChild<QPushButton *>("updateOpen")->isDefault());
        update.findChild<QPushButton *>("updateOpen")->click();
        QCOMPARE(update.choice(), UpdateOfferDialog::Update);
        QCOMPARE(update.result(), int(QDialog::Accepted));
    }
};

MOVRA_WIDGET_TEST_MAIN(TestServiceUi)
#include "test_service_ui.moc"
