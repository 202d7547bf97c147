// The CAT client's user messages come out in Russian once the catalogue is installed.
#include "cat/cat_client.h"
#include "translation_catalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>
#include <QtTest>

class TestCatTranslation : public QObject {
    Q_OBJECT

private slots:
    void openFailureInRussian();
};

void TestCatTranslation::openFailureInRussian()
{
    QTranslator translator;
    // The catalogue is loaded and installed before any client call, because the Russian strings
    // checked below appear only while the translator is installed. It is removed again before the
    // checks.
    QVERIFY(loadTranslationCatalogue(translator, QStringLiteral("ru")));
    QCoreApplication::installTranslator(&translator);
    movra::cat::CatClient client;
    QStringList status;
    connect(&client, &movra::cat::CatClient::statusMessage, this,
            [&status](const QString& text) { status << text; });
    client.setProtocol(movra::cat::ProtocolKenwood, 0x94);
    // This name in the temporary folder does not exist, so the open fails and emits the first
    // status message.
    client.openCat(QDir::temp().filePath(QStringLiteral("movra-no-such-port")), 9600, 0);
    // Port 0 is refused, which gives the second message. Its whole text is compared below.
    client.connectRigctld(QStringLiteral("127.0.0.1"), 0);
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(status.size(), 2);
    QVERIFY2(status.at(0).startsWith(QStringLiteral("CAT: не удалось открыть")), qPrintable(status.at(0)));
    QCOMPARE(status.at(1), QStringLiteral("CAT rigctld: недопустимый порт 0"));
}

QTEST_MAIN(TestCatTranslation)
#include "test_cat_translation.moc"
