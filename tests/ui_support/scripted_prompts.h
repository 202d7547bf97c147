// Answers the window's prompts in tests: each prompt takes the next scripted answer of its kind
// and is recorded, so a test checks what the program asked. A prompt with no answer scripted is
// recorded as unexpected and cancelled, so no test ever waits for a person.
#pragma once

#include "ui_prompts.h"

#include <QDialog>
#include <QList>
#include <QQueue>
#include <QString>
#include <functional>

class ScriptedPrompts : public ui_prompts::Answerer
{
public:
    /* A test's hand on one of the window's own dialogs: fill or press its widgets, then return
     * QDialog::Accepted or QDialog::Rejected. */
    using DialogHand = std::function<int(QDialog *)>;

    /* Installs itself as the answerer; the destructor takes it out again. */
    ScriptedPrompts();
    ~ScriptedPrompts() override;

    /* Scripts the next message box's button. */
    void nextBox(QMessageBox::StandardButton button);
    /* Scripts the next chooser's path (empty: cancelled). */
    void nextFile(const QString &path);
    /* Scripts the next input box: accepted with this text, number or item index. */
    void nextText(const QString &text);
    void nextInteger(int value);
    void nextItem(int index);
    /* Scripts the next input box as cancelled. */
    void nextInputCancelled();
    /* Scripts the next modal dialog. */
    void nextDialog(DialogHand hand);

    /* What was asked, in order. */
    QList<ui_prompts::Box> boxes;
    QList<ui_prompts::FileChoice> files;
    QList<ui_prompts::Input> inputs;
    QStringList dialogs; // object names (or class names) of the dialogs run
    /* Prompts that came with nothing scripted: "box: <text>", "file: <caption>", ... */
    QStringList unexpected;

    /* Nothing scripted is left unanswered. */
    bool allUsed() const;

    QMessageBox::StandardButton answerBox(QWidget *parent, const ui_prompts::Box &box) override;
    QString answerFile(QWidget *parent, const ui_prompts::FileChoice &choice) override;
    bool answerInput(QWidget *parent, ui_prompts::Input &input) override;
    int answerDialog(QDialog *dialog) override;

private:
    struct InputAnswer
    {
        bool accepted = true;
        QString text;
        int value = 0;
        int index = 0;
    };
    QQueue<QMessageBox::StandardButton> m_boxes;
    QQueue<QString> m_files;
    QQueue<InputAnswer> m_inputs;
    QQueue<DialogHand> m_dialogs;
};
