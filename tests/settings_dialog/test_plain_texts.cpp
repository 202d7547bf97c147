// Texts from the service are shown as typed on the settings pages: the server page's status,
// login, station and publishing lines never render markup in an error code or a name.
#include "app_settings.h"
#include "markup_rows.h"
#include "server_page.h"
#include "support_settings_fixture.h"
#include "widget_test_main.h"

#include <QLabel>

class TestPlainTexts : public QObject
{
    Q_OBJECT

private:
    SettingsFixture m_fixture;

private slots:
    void serviceTextIsShownAsTyped_data()
    {
        widget_test::addMarkupRows({"srvStatusLabel", "srvLoggedInSinceLabel",
                                    "srvStationSinceLabel", "srvPublishStateLabel"});
    }

    void serviceTextIsShownAsTyped()
    {
        QFETCH(QString, place);
        QFETCH(QString, typed);
        AppSettings live;
        ServerPage page(live);
        // The window puts a failed login's code into the status line this way.
        const QString shown = QStringLiteral("Server: error (%1)").arg(typed);
        const QByteArray setter = place == "srvStatusLabel" ? "setServerStatusText"
            : place == "srvLoggedInSinceLabel"              ? "setLoggedInSinceText"
            : place == "srvStationSinceLabel"               ? "setStationBoundSinceText"
                                                            : "setPublishStateText";
        QVERIFY(QMetaObject::invokeMethod(&page, setter.constData(), Q_ARG(QString, shown)));
        auto *label = widget_test::find<QLabel>(&page, place);
        QVERIFY(label);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(widget_test::readOnLabel(label), shown);
    }
};

MOVRA_WIDGET_TEST_MAIN(TestPlainTexts)
#include "test_plain_texts.moc"
