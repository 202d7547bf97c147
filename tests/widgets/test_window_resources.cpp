// The window's compiled-in icons and translation catalogues.
#include "translation_catalogue.h"
#include "widget_test_main.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTranslator>

namespace {

// Each name is loaded from ":/icons/<name>.svg".
const QStringList kIcons = {
    "app", "info", "badge-abort", "badge-ack", "badge-nak", "badge-query", "badge-mode",
    "type-text", "type-command", "type-service", "type-binary", "type-report", "type-query",
    "reply-required", "corr-new", "corr-chained", "pair-establishing", "pair-paired", "pair-ended",
    "pair-none"};

// Share of the 20x20 image's pixels that are not transparent.
double coverage(const QImage &image)
{
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Only pixels with an alpha above 64 count, so faint antialiased edges do not add to
            // the coverage.
            if (qAlpha(image.pixel(x, y)) > 64)
                ++drawn;
        }
    }
    // Divides by the pixel count: 36 drawn pixels in a 20x20 image give 36/400 = 0.09.
    return double(drawn) / (image.width() * image.height());
}

} // namespace

class TestWindowResources : public QObject
{
    Q_OBJECT

private slots:
    void iconsRenderAt20Pixels_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : kIcons)
            QTest::newRow(qPrintable(name)) << name;
    }

    void iconsRenderAt20Pixels()
    {
        QFETCH(QString, name);
        const QString path = ":/icons/" + name + ".svg";
        QSvgRenderer renderer(path);
        QVERIFY2(renderer.isValid(), qPrintable(path));
        // ARGB32 filled with transparent, so any pixel the SVG leaves alone keeps an alpha of 0.
        QImage image(20, 20, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // The SVG is drawn over the painter's whole area, here the 20x20 image.
        renderer.render(&painter);
        // The painter is ended before the pixels are read.
        painter.end();
        // A shape that reads at 20x20: neither a speck nor a filled square.
        const double drawn = coverage(image);
        // Strict bounds: 32 pixels (0.08) fail, 33 pass, and a shape covering 360 or more pixels
        // fails.
        QVERIFY2(drawn > 0.08 && drawn < 0.9, qPrintable(QString::number(drawn)));
        QVERIFY(qAlpha(image.pixel(0, 0)) == 0); // transparent background
        // The same file must also load through QIcon.
        QVERIFY(!QIcon(path).pixmap(20, 20).isNull());
    }

    void bothCataloguesLoad()
    {
        for (const QString &language : {QString("ru"), QString("en")}) {
            QTranslator translator;
            // The message names the language that failed to load.
            QVERIFY2(loadTranslationCatalogue(translator, language), qPrintable(language));
            QVERIFY(!translator.isEmpty());
        }
    }

    void englishCatalogueTurnsTheRussianTextsIntoEnglish_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("english");
        // Columns are the context, the Russian source text, and the English text expected for it.
        QTest::newRow("ack") << "ComposeBar" << "+ ПОЗ" << "+ ACK";
        QTest::newRow("nak") << "ComposeBar" << "− НЕГ" << "− NAK";
        QTest::newRow("link") << "PeerPanel" << "Ш=%1 Р=%2 Скор=×%3" << "BW=%1 Bits=%2 Speed=x%3";
        // QTranslator returns an empty string for a text it has no entry for, so this row requires
        // the English catalogue to map the text to itself.
        QTest::newRow("other texts unchanged") << "AudioIo" << "Audio input device unavailable"
                                               << "Audio input device unavailable";
    }

    void englishCatalogueTurnsTheRussianTextsIntoEnglish()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QTranslator translator;
        QVERIFY(loadTranslationCatalogue(translator, "en"));
        // QTEST compares the translation with this row's "english" column.
        QTEST(translator.translate(context.toUtf8(), source.toUtf8()), "english");
    }

    void russianCatalogueStillTranslates()
    {
        QTranslator translator;
        QVERIFY(loadTranslationCatalogue(translator, "ru"));
        // The Russian catalogue maps English source texts into Russian.
        QCOMPARE(translator.translate("AudioIo", "Audio input device unavailable"),
                 QString("Устройство аудиовхода недоступно"));
    }

    void qtStandardButtonsFollowTheRussianLanguage()
    {
        QTranslator translator;
        // Loads Qt's own Russian translations, separate from the application's catalogues.
        QVERIFY2(loadQtCatalogue(translator, "ru"), "Qt's Russian catalogue is not installed");
        // Qt's standard button texts come from the QPlatformTheme context.
        QCOMPARE(translator.translate("QPlatformTheme", "Close"), QString("Закрыть"));
        QCOMPARE(translator.translate("QPlatformTheme", "Cancel"), QString("Отмена"));
    }
};

MOVRA_WIDGET_TEST_MAIN(TestWindowResources)
#include "test_window_resources.moc"
