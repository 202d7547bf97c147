// The client's translated log lines come out in Russian once the catalogue is installed.
#include "support_service_fixture.h"
#include "translation_catalogue.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

using movra::SrvClient;
using movra::test::ServiceFixture;

// Both slots depend on the Russian catalogue that initTestCase installs once for the whole run and
// cleanupTestCase removes at the end.
class SrvClientTranslationTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void catalogueTexts();
    void logLinesAreTranslated();

private:
    // Kept as a member because the application holds only a pointer to an installed translator, so
    // it must outlive every slot.
    QTranslator translator_;
};

void SrvClientTranslationTest::initTestCase()
{
    // A failure in initTestCase makes Qt Test skip every slot, so no check runs against
    // untranslated text.
    QVERIFY(loadTranslationCatalogue(translator_, QStringLiteral("ru")));
    QCoreApplication::installTranslator(&translator_);
}

void SrvClientTranslationTest::cleanupTestCase()
{
    // Removed before translator_ is destroyed with the test object, so the application keeps no
    // dangling pointer.
    QCoreApplication::removeTranslator(&translator_);
}

void SrvClientTranslationTest::catalogueTexts()
{
    // The context is the fully qualified class name that tr() uses inside movra::SrvClient; the %1
    // and %2 placeholders must survive translation because arguments are filled in afterwards.
    const char* context = "movra::SrvClient";
    QCOMPARE(QCoreApplication::translate(context, "%1: retry in 2 s (%2)"),
             QStringLiteral("%1: повтор через 2 с (%2)"));
    QCOMPARE(QCoreApplication::translate(context, "%1: application blocked"),
             QStringLiteral("%1: приложение заблокировано"));
    QCOMPARE(QCoreApplication::translate(context, "%1: error %2"), QStringLiteral("%1: ошибка %2"));
    QCOMPARE(QCoreApplication::translate(context, "%1: stale 401 (token already refreshed)"),
             QStringLiteral("%1: устаревший 401 (токен уже обновлён)"));
    QCOMPARE(QCoreApplication::translate(context, "Server: outbox result sent"),
             QStringLiteral("Сервер: результат задания отправлен"));
}

void SrvClientTranslationTest::logLinesAreTranslated()
{
    ServiceFixture fixture;
    MOVRA_REQUIRE_PEER(fixture.ready(), fixture.error());
    fixture.logInWithStation();
    // The 503 reply with code busy yields the retry line, and the 400 with code bad yields the
    // error line; both carry the publish prefix.
    fixture.service.scriptReply("/messages", {503, R"({"code":"busy"})"});
    fixture.service.scriptReply("/messages", {400, R"({"code":"bad"})"});
    fixture.service.scriptReply("/outbox/t1/result", {200, "{}"});
    QSignalSpy result(&fixture.client, &SrvClient::publishResult);
    fixture.client.publishMessage({{"protocol_message_id", "0011223344556677"}});
    QVERIFY(result.wait(10000));
    // Called only after publishResult, so the outbox line comes third; task t1 matches the
    // scripted /outbox/t1/result reply.
    fixture.client.reportOutbox("t1", true, "", 0, "", "ct", "");
    QTRY_COMPARE_WITH_TIMEOUT(fixture.logLines.size(), 3, 10000);
    QCOMPARE(fixture.logLines, (QStringList{"publish: повтор через 2 с (busy)",
                                            "publish: ошибка bad",
                                            "Сервер: результат задания отправлен"}));
}

QTEST_GUILESS_MAIN(SrvClientTranslationTest)
#include "test_srv_client_translation.moc"
