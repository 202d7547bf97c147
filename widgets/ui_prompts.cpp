// The prompts seam: real Qt dialogs unless a test installed an answerer.
#include "ui_prompts.h"

#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>

namespace ui_prompts {

namespace {
// Not owned here: an installed answerer must outlive its installation or be reset to nullptr
// first.
Answerer *g_answerer = nullptr;
}

void setAnswerer(Answerer *answerer)
{
    g_answerer = answerer;
}

Answerer *answerer()
{
    return g_answerer;
}

QMessageBox::StandardButton showBox(QWidget *parent, const Box &box)
{
    // With an answerer installed, no message box is built or run.
    if (g_answerer)
        return g_answerer->answerBox(parent, box);
    QMessageBox message(box.icon, box.title, box.text, box.buttons, parent);
    // Boxes quote callsigns, file names and peers' error words: never read as markup.
    message.setTextFormat(Qt::PlainText);
    if (box.defaultButton != QMessageBox::NoButton)
        message.setDefaultButton(box.defaultButton);
    // For a box of standard buttons, exec returns the pressed button's value, which the cast turns
    // back into the enum.
    return static_cast<QMessageBox::StandardButton>(message.exec());
}

void information(QWidget *parent, const QString &title, const QString &text)
{
    showBox(parent, {QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::Ok});
}

void warning(QWidget *parent, const QString &title, const QString &text)
{
    showBox(parent, {QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok});
}

void critical(QWidget *parent, const QString &title, const QString &text)
{
    showBox(parent, {QMessageBox::Critical, title, text, QMessageBox::Ok, QMessageBox::Ok});
}

bool confirm(QWidget *parent, const QString &title, const QString &text,
             QMessageBox::StandardButton defaultButton)
{
    // With the default No, Enter answers No unless the caller passes Yes; any answer other than
    // Yes gives false.
    const Box box{QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                  defaultButton};
    return showBox(parent, box) == QMessageBox::Yes;
}

QString chooseFile(QWidget *parent, const FileChoice &choice)
{
    if (g_answerer)
        return g_answerer->answerFile(parent, choice);
    switch (choice.kind) {
    case FileChoice::Open:
        return QFileDialog::getOpenFileName(parent, choice.caption, choice.directory, choice.filter);
    case FileChoice::Save:
        return QFileDialog::getSaveFileName(parent, choice.caption, choice.directory, choice.filter);
    case FileChoice::Folder:
        return QFileDialog::getExistingDirectory(parent, choice.caption, choice.directory);
    }
    // Reached only for a kind outside the three enumerators.
    return QString();
}

QString openFileName(QWidget *parent, const QString &caption, const QString &directory,
                     const QString &filter)
{
    return chooseFile(parent, {FileChoice::Open, caption, directory, filter});
}

QString saveFileName(QWidget *parent, const QString &caption, const QString &directory,
                     const QString &filter)
{
    return chooseFile(parent, {FileChoice::Save, caption, directory, filter});
}

QString existingDirectory(QWidget *parent, const QString &caption, const QString &directory)
{
    // A folder chooser takes no filter, so an empty one is passed.
    return chooseFile(parent, {FileChoice::Folder, caption, directory, QString()});
}

bool askInput(QWidget *parent, Input &input)
{
    if (g_answerer)
        return g_answerer->answerInput(parent, input);
    // ok stays false on a cancelled box, and input then keeps its starting values.
    bool ok = false;
    switch (input.kind) {
    case Input::Text: {
        const QString text = QInputDialog::getText(parent, input.title, input.label,
                                                   QLineEdit::Normal, input.text, &ok);
        if (ok)
            input.text = text;
        break;
    }
    case Input::Integer: {
        // A step of 1; with minimum and maximum both left at 0, the only possible answer is 0, so
        // callers set a range.
        const int value = QInputDialog::getInt(parent, input.title, input.label, input.value,
                                               input.minimum, input.maximum, 1, &ok);
        if (ok)
            input.value = value;
        break;
    }
    case Input::Item: {
        const QString item = QInputDialog::getItem(parent, input.title, input.label, input.items,
                                                   input.current, false, &ok);
        if (ok) {
            input.text = item;
            input.current = int(input.items.indexOf(item));
        }
        break;
    }
    }
    return ok;
}

int runDialog(QDialog *dialog)
{
    if (g_answerer)
        return g_answerer->answerDialog(dialog);
    return dialog->exec();
}

} // namespace ui_prompts
