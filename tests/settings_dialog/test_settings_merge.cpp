// Folding the dialog's edits into live settings: only what the operator changed is taken over.
#include "settings_merge.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

// Parses the text as JSON; if it is not a JSON object, QJsonDocument::object() yields an empty
// object, so a malformed row compares as {} instead of aborting the test.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace

class TestSettingsMerge : public QObject
{
    Q_OBJECT

private slots:
    // Each row holds four JSON texts: the live settings, the snapshot the dialog loaded, the
    // dialog's result, and the expected merge. A key whose value differs between loaded and edited
    // takes the edited value; otherwise the live value stays.
    void merge_data()
    {
        QTest::addColumn<QString>("live");
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("merged");
        // callsign is UA3ABC in both loaded and edited, so live R1XYZ survives; tune went 5 to 7
        // in the dialog, so 7 is taken.
        QTest::newRow("untouched key keeps the live value")
            << R"({"callsign":"R1XYZ","tune":5})" << R"({"callsign":"UA3ABC","tune":5})"
            << R"({"callsign":"UA3ABC","tune":7})" << R"({"callsign":"R1XYZ","tune":7})";
        QTest::newRow("operator's change wins") << R"({"callsign":"R1XYZ"})" << R"({"callsign":"UA3ABC"})"
                                                << R"({"callsign":"DL1A"})" << R"({"callsign":"DL1A"})";
        // Lists of equal length merge entry by entry: only A's r flag changed (false to true), so
        // A keeps the live value "new" and gains r true.
        QTest::newRow("one flag of one list entry")
            << R"({"fields":[{"key":"A","value":"new","r":false},{"key":"B","value":"x","r":false}]})"
            << R"({"fields":[{"key":"A","value":"old","r":false},{"key":"B","value":"x","r":false}]})"
            << R"({"fields":[{"key":"A","value":"old","r":true},{"key":"B","value":"x","r":false}]})"
            << R"({"fields":[{"key":"A","value":"new","r":true},{"key":"B","value":"x","r":false}]})";
        // Loaded has two entries and edited has one, so the edited list replaces live [1,2,3]
        // whole instead of being merged element-wise.
        QTest::newRow("list of another length is taken whole")
            << R"({"bands":[1,2,3]})" << R"({"bands":[1,2]})" << R"({"bands":[2]})" << R"({"bands":[2]})";
        // Nested objects merge per key: a stayed off so live on is kept, while b moved off to skip
        // and skip is taken.
        QTest::newRow("nested object by key") << R"({"opt":{"a":"on","b":"on"}})"
                                              << R"({"opt":{"a":"off","b":"off"}})"
                                              << R"({"opt":{"a":"off","b":"skip"}})"
                                              << R"({"opt":{"a":"on","b":"skip"}})";
        // new appears only in live, never in loaded or edited, so the merge keeps it beside the
        // edited a.
        QTest::newRow("key added elsewhere stays") << R"({"a":1,"new":2})" << R"({"a":1})" << R"({"a":3})"
                                                   << R"({"a":3,"new":2})";
    }

    void merge()
    {
        QFETCH(QString, live);
        QFETCH(QString, loaded);
        QFETCH(QString, edited);
        QFETCH(QString, merged);
        QCOMPARE(mergeEditedSettings(json(live.toUtf8()), json(loaded.toUtf8()), json(edited.toUtf8())),
                 json(merged.toUtf8()));
    }
};

// Runs under QCoreApplication, since merging needs no widgets.
QTEST_GUILESS_MAIN(TestSettingsMerge)
#include "test_settings_merge.moc"
