// Texts from the air are shown as typed in the panes: the air log's tooltips of a message's
// text and kind, and the correspondent card's callsign, session and field values.
#include "air_log/air_log.h"
#include "air_log/air_log_types.h"
#include "app_settings.h"
#include "markup_rows.h"
#include "peer_panel.h"
#include "widget_test_main.h"

#include <QLabel>
#include <QTableView>

#include <functional>

using movra::LogEntry;

using widget_test::Seen;
using widget_test::seenOnLabel;

namespace {

// Sender, recipient, time and the transmission numbers are held fixed, so between rows only the
// kind and the text change what the tooltip shows.
LogEntry entryWith(const QString &type, const QString &text)
{
    LogEntry e;
    e.ts = 1714564800;
    e.from = QStringLiteral("R2AA");
    e.to = QStringLiteral("R1ME");
    e.text = text;
    e.type = type;
    e.raw_type = 2;
    e.band = 2500;
    e.bits = 2;
    e.speed = 3;
    return e;
}

// Each call builds a fresh AirLog holding just this entry, so row 0 of the model behind the
// "airTable" view is that entry; the tooltip is read from the model's ToolTipRole for the column,
// not from a painted view.
QString airToolTip(const LogEntry &entry, AirLogColumn column)
{
    AirLog log;
    log.addEntry(entry);
    auto *table = widget_test::find<QTableView>(&log, "airTable");
    return table->model()->index(0, int(column)).data(Qt::ToolTipRole).toString();
}

} // namespace

class TestPlainTexts : public QObject
{
    Q_OBJECT

private:
    // Maps a place's name to a function that puts typed text there and reports what a user would
    // read; the keys become row names of the data table, so the map must be filled before the
    // _data function runs.
    QHash<QString, std::function<Seen(const QString &)>> m_places;

    void addPlaces();

private slots:
    void initTestCase()
    {
        // The shared settings are pinned before any pane is built, so what a pane renders does not
        // depend on the machine the test runs on.
        AppSettings::instance().setTimezone(QStringLiteral("UTC"));
        AppSettings::instance().setCommandView(0);
        // QtTest runs initTestCase before any _data function, which is why the places are added
        // here.
        addPlaces();
    }

    // Crosses every key of m_places with the rows from addMarkupRows, giving the place and typed
    // columns fetched below.
    void outsideTextIsShownAsTyped_data() { widget_test::addMarkupRows(m_places.keys()); }

    void outsideTextIsShownAsTyped()
    {
        QFETCH(QString, place);
        QFETCH(QString, typed);
        // The keys come from m_places itself, so value() finds a function for every row; plain is
        // checked first so a markup reading fails with its own message before the text comparison.
        const Seen seen = m_places.value(place)(typed);
        QVERIFY2(seen.plain, "the label reads the text as markup");
        QCOMPARE(seen.read, seen.expected);
    }
};

void TestPlainTexts::addPlaces()
{
    // A command's cell shows its rendered words; the tooltip gives the line as it was sent.
    m_places.insert("air log text tooltip", [](const QString &typed) {
        // The expected tooltip is the whole line as sent, prefix included, not only the typed
        // part.
        const QString sent = QStringLiteral("R SNR=-7.5;QTH=") + typed;
        const QString tip = airToolTip(entryWith(QStringLiteral("command"), sent), AirLogColumn::Text);
        // plain is passed as true here, so for tooltips only the read text is compared.
        return Seen{widget_test::readAsShown(tip), sent, true};
    });
    m_places.insert("air log kind tooltip", [](const QString &typed) {
        // The typed text goes in as the entry's kind, with a fixed text, so the Type column's
        // tooltip must give it back unchanged.
        const QString tip = airToolTip(entryWith(typed, QStringLiteral("hello")), AirLogColumn::Type);
        return Seen{widget_test::readAsShown(tip), typed, true};
    });
    m_places.insert("correspondent callsign", [](const QString &typed) {
        // Each call builds its own settings and panel, so no row sees another row's correspondent.
        AppSettings settings;
        PeerPanel panel(settings);
        panel.setCorrespondent(typed);
        return seenOnLabel(widget_test::find<QLabel>(&panel, "peerCallsign"), typed);
    });
    m_places.insert("correspondent field", [](const QString &typed) {
        AppSettings settings;
        PeerPanel panel(settings);
        // The field's label is found by the object name "peerField_" followed by the field key.
        panel.setPeerFields({{QStringLiteral("QTH"), typed}});
        return seenOnLabel(widget_test::find<QLabel>(&panel, "peerField_QTH"), typed);
    });
}

MOVRA_WIDGET_TEST_MAIN(TestPlainTexts)
#include "test_plain_texts.moc"
