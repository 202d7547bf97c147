// The TCI and WebSocket texts come from the Russian catalogue once it is installed.
#include "tci/tci_audio.h"
#include "tci/tci_client.h"

#include "raw_websocket_peer.h"
#include "tci_test_server.h"
#include "translation_catalogue.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QtTest>

using movra::tci::TciAudio;
using movra::tci::TciClient;

class TestTciTranslation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The "ru" catalogue is installed application-wide before any slot runs, so every later
        // translation lookup in the client and audio code goes through it. translator_ is a member
        // because an installed translator has to outlive its installation.
        QVERIFY(loadTranslationCatalogue(translator_, QStringLiteral("ru")));
        QVERIFY(QCoreApplication::installTranslator(&translator_));
    }

    void statusLinesInRussian()
    {
        movra::test::TciTestServer server;
        QVERIFY(server.listen());
        TciClient client;
        QSignalSpy status(&client, &TciClient::statusMessage);
        QSignalSpy ready(&client, &TciClient::ready);
        client.connectTo(QStringLiteral("127.0.0.1"), server.port(), false);
        QVERIFY(ready.wait(10000));
        // Index 0 and index 1 pin the order: "connected" is emitted before "ready".
        QCOMPARE(status.at(0).first().toString(), QString::fromUtf8("TCI: подключено"));
        QCOMPARE(status.at(1).first().toString(), QString::fromUtf8("TCI: готово"));
    }

    void webSocketReasonInRussian()
    {
        movra::test::RawWebSocketPeer peer;
        QVERIFY(peer.listen());
        // Refusing the handshake with 403; the expected status puts the HTTP status line,
        // untranslated, after the translated text.
        peer.setReply([](const QByteArray&) { return QByteArray("HTTP/1.1 403 Forbidden\r\n\r\n"); });
        TciClient client;
        QSignalSpy status(&client, &TciClient::statusMessage);
        client.connectTo(QStringLiteral("127.0.0.1"), peer.port(), false);
        // This polls the event loop until the client reports Disconnected, or fails after 10 s.
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), TciClient::Disconnected, 10000);
        QCOMPARE(status.first().first().toString(),
                 QString::fromUtf8("TCI: Рукопожатие WebSocket отклонено: HTTP/1.1 403 Forbidden"));
    }

    void captureFailureInRussian()
    {
        // With a null client, startCapture returns false and captureFailed carries the translated
        // reason.
        TciAudio audio(nullptr);
        QSignalSpy failed(&audio, &TciAudio::captureFailed);
        QVERIFY(!audio.startCapture());
        QCOMPARE(failed.first().first().toString(), QString::fromUtf8("Клиент звука TCI недоступен"));
    }

private:
    QTranslator translator_;
};

QTEST_MAIN(TestTciTranslation)
#include "test_tci_translation.moc"
