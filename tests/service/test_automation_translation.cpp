// The file automation's texts come from the Russian catalogue once it is installed: the
// messages inside ".bad" files and the status lines alike.
#include "support_automation.h"

#include "translation_catalogue.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QTranslator>
#include <QtTest>

using movra::TransmissionOutcome;
using namespace movra::test;

class AutomationTranslation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void badFileAndStatusLinesInRussian();

private:
    // A member, so the translator outlives every test while it is installed.
    QTranslator m_translator;
};

void AutomationTranslation::initTestCase()
{
    // Without a loaded catalogue the texts stay English and every comparison below fails.
    QVERIFY(loadTranslationCatalogue(m_translator, QStringLiteral("ru")));
    QVERIFY(QCoreApplication::installTranslator(&m_translator));
}

void AutomationTranslation::badFileAndStatusLinesInRussian()
{
    AutomationRig rig;
    rig.io->setEnabled(true);
    // Every field is invalid at once (empty to, out-of-band freq, CW mode, non-numeric power), so
    // one file yields four translated messages.
    const QByteArray json = R"({"to":"","text":"Hi","mode":"CW","freq":10000000,"power":"x"})";
    rig.writeRequest("bad.json", json);
    // One second newer than bad.json; the expected lines show bad.json handled on the first poll
    // and good.json on the second.
    rig.writeRequest("good.json", R"({"to":"R1ABC","text":"Hi"})", AutomationRig::OldFileMs + 1000);

    rig.io->poll();
    QJsonObject bad = jsonObject(json);
    // The .bad file holds the original object plus a "message" array in the order to, freq, mode,
    // power.
    bad.insert("message", QJsonArray{QString::fromUtf8("to: отсутствует или пусто"),
                                     QString::fromUtf8("freq: \"10000000\" (вне любительских диапазонов)"),
                                     QString::fromUtf8("mode: \"CW\" (допустимо: SSB, AM, FM)"),
                                     QString::fromUtf8("power: \"x\" (допустимо: целое положительное число, Вт)")});
    QCOMPARE(QString::fromUtf8(rig.outboxFile("bad.json.bad")), QString::fromUtf8(indentedJson(bad)));

    rig.io->poll();
    // An aborted transmission yields a "not sent" line, and good.json then gets a .bad file of its
    // own.
    rig.io->onTxFinished(TransmissionOutcome::Aborted);
    QCOMPARE(rig.lines, (QStringList{QString::fromUtf8("Автоматизация: ошибка файла outbox: bad.json.bad"),
                                     QString::fromUtf8("Автоматизация: файл outbox взят в работу: good.json"),
                                     QString::fromUtf8("Автоматизация: файл outbox не отправлен (прервано): good.json"),
                                     QString::fromUtf8("Автоматизация: ошибка файла outbox: good.json.bad")}));
}

QTEST_MAIN(AutomationTranslation)
#include "test_automation_translation.moc"
