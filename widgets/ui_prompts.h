// The one road for everything in the window that waits for a person: message boxes, file and
// folder choosers, simple input boxes and the window's own modal dialogs. The program shows the
// real dialogs; a test installs an answerer that answers them (and sees what was asked).
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace ui_prompts {

/* A message box: its icon, title, text and buttons. */
struct Box
{
    QMessageBox::Icon icon = QMessageBox::Information;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

/* A file or folder chooser. */
struct FileChoice
{
    enum Kind { Open, Save, Folder };
    Kind kind = Open;
    QString caption;
    QString directory; // starting folder or proposed file path
    QString filter;    // name filters, ";;"-separated, as QFileDialog takes them
};

/* A simple input box (a line of text, a whole number or one item of a list). */
struct Input
{
    enum Kind { Text, Integer, Item };
    Kind kind = Text;
    QString title;
    QString label;
    QString text;      // Text: the starting text; Item and Text answers come back here
    int value = 0;     // Integer: the starting value; the answer comes back here
    int minimum = 0;
    int maximum = 0;
    QStringList items; // Item: the choices
    int current = 0;   // Item: the starting choice
};

/* Answers prompts in place of a person. Installed by tests; the program never installs one. */
class Answerer
{
public:
    virtual ~Answerer() = default;
    /* The button pressed on a message box. */
    virtual QMessageBox::StandardButton answerBox(QWidget *parent, const Box &box) = 0;
    /* The chosen path, or empty for a cancelled chooser. */
    virtual QString answerFile(QWidget *parent, const FileChoice &choice) = 0;
    /* True when accepted; the answer is written into input. */
    virtual bool answerInput(QWidget *parent, Input &input) = 0;
    /* Plays the person at one of the window's own dialogs (already built and filled) and
     * returns its result code (QDialog::Accepted or QDialog::Rejected). */
    virtual int answerDialog(QDialog *dialog) = 0;
};

/* Installs the answerer every later prompt goes to; nullptr brings the real dialogs back.
 * The caller keeps ownership. */
void setAnswerer(Answerer *answerer);
/* The installed answerer, or nullptr. */
Answerer *answerer();

/* Shows a message box and returns the pressed button. */
QMessageBox::StandardButton showBox(QWidget *parent, const Box &box);
/* Shorthands for the usual boxes. */
void information(QWidget *parent, const QString &title, const QString &text);
void warning(QWidget *parent, const QString &title, const QString &text);
void critical(QWidget *parent, const QString &title, const QString &text);
/* A Yes/No question; true for Yes. */
bool confirm(QWidget *parent, const QString &title, const QString &text,
             QMessageBox::StandardButton defaultButton = QMessageBox::No);

/* Asks for a file or folder; empty when cancelled. */
QString chooseFile(QWidget *parent, const FileChoice &choice);
/* Shorthands for the three choosers. */
QString openFileName(QWidget *parent, const QString &caption, const QString &directory,
                     const QString &filter = QString());
QString saveFileName(QWidget *parent, const QString &caption, const QString &directory,
                     const QString &filter = QString());
QString existingDirectory(QWidget *parent, const QString &caption, const QString &directory);

/* Shows an input box; true when accepted, the answer written into input. */
bool askInput(QWidget *parent, Input &input);

/* Runs one of the window's own modal dialogs (exec) and returns its result code. */
int runDialog(QDialog *dialog);

} // namespace ui_prompts
