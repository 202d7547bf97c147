// The Session page's receive-sound chooser: picking, cancelling and the items it keeps.
#include "app_settings.h"
#include "scripted_prompts.h"
#include "session_page.h"
#include "widget_test_main.h"

#include <QComboBox>

namespace {

// Returns the data of every item in order. The tests compare the whole list: "" stands for the
// built-in sound, "__custom__" for the file chooser entry, and any path in between is a picked or
// stored file.
QStringList itemData(const QComboBox *box)
{
    QStringList data;
    for (int i = 0; i < box->count(); ++i)
        data.append(box->itemData(i).toString());
    return data;
}

// Stores the page into a fresh AppSettings and reads back the sound path, which is what a Save
// would write. The page's own settings object is left unchanged.
QString storedSound(const SessionPage &page)
{
    AppSettings settings;
    page.store(settings);
    return settings.soundPath();
}

} // namespace

class TestSessionPage : public QObject
{
    Q_OBJECT

private slots:
    // With no stored path the box holds only the built-in entry and the chooser, with the built-in
    // selected. After loading a path, the path sits between them and is selected at index 1.
    void itemsFollowTheStoredPath()
    {
        AppSettings settings;
        SessionPage page(settings);
        auto *box = page.findChild<QComboBox *>("receiveSoundCombo");
        QCOMPARE(itemData(box), (QStringList{"", "__custom__"}));
        QCOMPARE(box->currentIndex(), 0);
        settings.setSoundPath("/snd/a.wav");
        page.load(settings);
        QCOMPARE(itemData(box), (QStringList{"", "/snd/a.wav", "__custom__"}));
        QCOMPARE(box->currentIndex(), 1);
    }

    void cancelledChooserGoesBack_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("no custom path") << "";
        QTest::newRow("custom path") << "/snd/a.wav";
    }

    void cancelledChooserGoesBack()
    {
        QFETCH(QString, stored);
        AppSettings settings;
        settings.setSoundPath(stored);
        SessionPage page(settings);
        auto *box = page.findChild<QComboBox *>("receiveSoundCombo");
        ScriptedPrompts prompts;
        // An empty string answers the file dialog as a cancel.
        prompts.nextFile(QString());
        // The chooser is always the last item, at index 1 without a custom path and at index 2
        // with one.
        box->setCurrentIndex(box->count() - 1);
        QCOMPARE(prompts.files.size(), 1);
        QCOMPARE(prompts.files.at(0).caption, QString("Receive sound (WAV)"));
        QCOMPARE(prompts.files.at(0).filter, QString("WAV (*.wav)"));
        // After a cancel the box goes back to the entry that was selected before, the stored path
        // or the built-in. That entry is also what a Save would write.
        QCOMPARE(box->currentData().toString(), stored);
        QCOMPARE(storedSound(page), stored);
    }

    void pickingAFileAsksOnce_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("no custom path") << "";
        QTest::newRow("custom path") << "/snd/a.wav";
    }

    // Listing the picked path moves "Custom file…" down a row; that must not open the chooser
    // a second time.
    void pickingAFileAsksOnce()
    {
        QFETCH(QString, stored);
        AppSettings settings;
        settings.setSoundPath(stored);
        SessionPage page(settings);
        auto *box = page.findChild<QComboBox *>("receiveSoundCombo");
        ScriptedPrompts prompts;
        // With a stored path the box starts with three items. Listing the picked path shifts the
        // chooser, and any second file prompt would show up in unexpected.
        prompts.nextFile("/snd/b.wav");
        box->setCurrentIndex(box->count() - 1);
        QCOMPARE(prompts.files.size(), 1);
        // unexpected lists prompts that had no scripted answer. Joining them into the failure
        // message shows which ones appeared.
        QVERIFY2(prompts.unexpected.isEmpty(), qPrintable(prompts.unexpected.join("; ")));
        QCOMPARE(box->currentData().toString(), QString("/snd/b.wav"));
        QCOMPARE(storedSound(page), QString("/snd/b.wav"));
    }

    void pickedFileIsListedOnceAndBuiltInStillWins()
    {
        AppSettings settings;
        SessionPage page(settings);
        auto *box = page.findChild<QComboBox *>("receiveSoundCombo");
        ScriptedPrompts prompts;
        prompts.nextFile("/snd/b.wav");
        // Two answers are scripted because the chooser is opened twice, each time returning the
        // same path.
        prompts.nextFile("/snd/b.wav");
        box->setCurrentIndex(box->count() - 1);
        QCOMPARE(storedSound(page), QString("/snd/b.wav"));
        box->setCurrentIndex(box->count() - 1);
        // Picking a path already listed does not add it again, so there are still three items.
        QCOMPARE(itemData(box), (QStringList{"", "/snd/b.wav", "__custom__"}));
        // Choosing the built-in entry stores an empty path even though a picked file is listed.
        box->setCurrentIndex(0);
        QCOMPARE(storedSound(page), QString());
        // Cancel (a reload) drops the picked path again.
        page.load(settings);
        QCOMPARE(itemData(box), (QStringList{"", "__custom__"}));
        // Both scripted answers were used.
        QVERIFY(prompts.allUsed());
        QVERIFY2(prompts.unexpected.isEmpty(), qPrintable(prompts.unexpected.join("; ")));
    }
};

MOVRA_WIDGET_TEST_MAIN(TestSessionPage)
#include "test_session_page.moc"
