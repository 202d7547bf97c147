// Scripted answers to the window's prompts.
#include "scripted_prompts.h"

ScriptedPrompts::ScriptedPrompts()
{
    // Installing in the constructor means prompts are answered from the moment the object exists.
    // A later ScriptedPrompts replaces this one as the answerer.
    ui_prompts::setAnswerer(this);
}

ScriptedPrompts::~ScriptedPrompts()
{
    // The answerer is cleared only while it is still this object. Destroying an older instance
    // after a newer one was installed leaves the newer one answering.
    if (ui_prompts::answerer() == this)
        ui_prompts::setAnswerer(nullptr);
}

void ScriptedPrompts::nextBox(QMessageBox::StandardButton button)
{
    m_boxes.enqueue(button);
}

void ScriptedPrompts::nextFile(const QString &path)
{
    m_files.enqueue(path);
}

void ScriptedPrompts::nextText(const QString &text)
{
    // All input kinds share one queue. At answer time only the field matching the prompt's kind is
    // used, and accepted keeps its default of true.
    InputAnswer a;
    a.text = text;
    m_inputs.enqueue(a);
}

void ScriptedPrompts::nextInteger(int value)
{
    InputAnswer a;
    a.value = value;
    m_inputs.enqueue(a);
}

void ScriptedPrompts::nextItem(int index)
{
    InputAnswer a;
    a.index = index;
    m_inputs.enqueue(a);
}

void ScriptedPrompts::nextInputCancelled()
{
    InputAnswer a;
    a.accepted = false;
    m_inputs.enqueue(a);
}

void ScriptedPrompts::nextDialog(DialogHand hand)
{
    m_dialogs.enqueue(std::move(hand));
}

bool ScriptedPrompts::allUsed() const
{
    // The recorded lists and unexpected play no part here. A test checks those separately.
    return m_boxes.isEmpty() && m_files.isEmpty() && m_inputs.isEmpty() && m_dialogs.isEmpty();
}

QMessageBox::StandardButton ScriptedPrompts::answerBox(QWidget *, const ui_prompts::Box &box)
{
    // The box is recorded before the queue is looked at, so boxes holds every box asked, scripted
    // or not.
    boxes.append(box);
    if (m_boxes.isEmpty()) {
        unexpected.append(QStringLiteral("box: ") + box.text);
        // The safe answer: whatever the box offers to back out, else its only button.
        for (auto b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Close, QMessageBox::Ok}) {
            if (box.buttons.testFlag(b))
                return b;
        }
        // This is reached when the box offers none of the four buttons, for example only Yes and
        // Save. Cancel is tried first, so a box with Ok and Cancel gets Cancel.
        return QMessageBox::NoButton;
    }
    return m_boxes.dequeue();
}

QString ScriptedPrompts::answerFile(QWidget *, const ui_prompts::FileChoice &choice)
{
    files.append(choice);
    if (m_files.isEmpty()) {
        unexpected.append(QStringLiteral("file: ") + choice.caption);
        // An empty path reads as a cancelled chooser, the same as scripting nextFile with an empty
        // string.
        return QString();
    }
    return m_files.dequeue();
}

bool ScriptedPrompts::answerInput(QWidget *, ui_prompts::Input &input)
{
    inputs.append(input);
    if (m_inputs.isEmpty()) {
        unexpected.append(QStringLiteral("input: ") + input.label);
        return false;
    }
    const InputAnswer a = m_inputs.dequeue();
    // A cancelled answer leaves the input untouched.
    if (!a.accepted)
        return false;
    switch (input.kind) {
    case ui_prompts::Input::Text:
        input.text = a.text;
        break;
    case ui_prompts::Input::Integer:
        input.value = a.value;
        break;
    case ui_prompts::Input::Item:
        input.current = a.index;
        // QList::value gives an empty string for an index outside items, while current still takes
        // that index.
        input.text = input.items.value(a.index);
        break;
    }
    return true;
}

int ScriptedPrompts::answerDialog(QDialog *dialog)
{
    // The dialog is named by its object name, or by its class name when it has none.
    dialogs.append(dialog->objectName().isEmpty() ? QString::fromLatin1(dialog->metaObject()->className())
                                                  : dialog->objectName());
    if (m_dialogs.isEmpty()) {
        unexpected.append(QStringLiteral("dialog: ") + dialogs.last());
        return QDialog::Rejected;
    }
    const DialogHand hand = m_dialogs.dequeue();
    const int result = hand(dialog);
    // The hand's return value is stored as the dialog's result, so code that reads result()
    // afterwards sees the scripted outcome.
    dialog->setResult(result);
    return result;
}
