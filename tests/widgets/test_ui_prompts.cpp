// The window's test seams: the offscreen screen has the size a test asks for, and every kind of
// prompt is answered by the script (or cancelled and reported when nothing is scripted).
#include "scripted_prompts.h"
#include "widget_test_main.h"

#include <QDialog>
#include <QScreen>

class TestUiPrompts : public QObject
{
    Q_OBJECT

private slots:
    void screenHasTheFixedSize()
    {
        const QRect geometry = QGuiApplication::primaryScreen()->geometry();
        // Must match the 800 by 500 given to MOVRA_WIDGET_TEST_MAIN_ON_SCREEN for this test.
        QCOMPARE(geometry.size(), QSize(800, 500));
    }

    void boxesTakeTheScriptedButtons()
    {
        ScriptedPrompts prompts;
        // Only one answer is scripted, so the second confirm finds nothing queued.
        prompts.nextBox(QMessageBox::Yes);
        QVERIFY(ui_prompts::confirm(nullptr, "Quit", "Quit now?"));
        QVERIFY(!ui_prompts::confirm(nullptr, "Quit", "Quit again?")); // nothing scripted: No
        // boxes records every message box asked for, answered or not, in order.
        QCOMPARE(prompts.boxes.size(), 2);
        QCOMPARE(prompts.boxes.at(0).text, QString("Quit now?"));
        // An unscripted prompt is listed in unexpected as "box: " followed by its text.
        QCOMPARE(prompts.unexpected, QStringList{"box: Quit again?"});
    }

    void choosersAndInputsTakeTheScriptedAnswers()
    {
        ScriptedPrompts prompts;
        // Answers are queued by kind, and each prompt takes the next answer of its own kind.
        prompts.nextFile("/tmp/x.json");
        prompts.nextInteger(60);
        prompts.nextItem(1);
        QCOMPARE(ui_prompts::saveFileName(nullptr, "Export", "/tmp", "JSON (*.json)"),
                 QString("/tmp/x.json"));
        // files records what kind of file chooser was asked for, here a save.
        QCOMPARE(prompts.files.at(0).kind, ui_prompts::FileChoice::Save);
        ui_prompts::Input minutes{ui_prompts::Input::Integer, "Wait", "Minutes", {}, 1, 1, 99, {}, 0};
        QVERIFY(ui_prompts::askInput(nullptr, minutes));
        QCOMPARE(minutes.value, 60);
        ui_prompts::Input mode{ui_prompts::Input::Item, "Mode", "Mode", {}, 0, 0, 0, {"a", "b"}, 0};
        QVERIFY(ui_prompts::askInput(nullptr, mode));
        // The scripted item 1 selects "b" from the item list and comes back as the text.
        QCOMPARE(mode.text, QString("b"));
        // All three queued answers have been taken.
        QVERIFY(prompts.allUsed());
        QVERIFY(prompts.unexpected.isEmpty());
    }

    void ownDialogsAreRunByTheTestsHand()
    {
        ScriptedPrompts prompts;
        QDialog dialog;
        dialog.setObjectName("pickDialog");
        // The scripted function receives the dialog itself, so it can set state on it; its return
        // value becomes runDialog's result.
        prompts.nextDialog([](QDialog *d) {
            d->setProperty("picked", 2);
            return int(QDialog::Accepted);
        });
        QCOMPARE(ui_prompts::runDialog(&dialog), int(QDialog::Accepted));
        QCOMPARE(dialog.property("picked").toInt(), 2);
        // dialogs records each run dialog by its object name.
        QCOMPARE(prompts.dialogs, QStringList{"pickDialog"});
        // Nothing is left in the script, so the second run is rejected.
        QCOMPARE(ui_prompts::runDialog(&dialog), int(QDialog::Rejected));
    }

    void answererIsRemovedWithTheScript()
    {
        {
            ScriptedPrompts prompts;
            // A ScriptedPrompts registers itself as the answerer while it exists.
            QCOMPARE(ui_prompts::answerer(), &prompts);
        }
        QVERIFY(ui_prompts::answerer() == nullptr);
    }
};

MOVRA_WIDGET_TEST_MAIN_ON_SCREEN(TestUiPrompts, 800, 500)
#include "test_ui_prompts.moc"
