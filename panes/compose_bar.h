// The operator's input strip of the chat tab: recipient, transmission profile, message line with
// Send, the answers to an incoming request and the nine protocol command buttons. It only emits
// what the operator asked for; the main window feeds it the station's state.
#pragma once

#include "compose_rules.h"
#include "pressed_marks.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>

class AppSettings;
class ComboItemIndex;
class MenuComboBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ComposeBar : public QWidget
{
    Q_OBJECT

public:
    /* Reads the own callsign from the program's settings object. */
    explicit ComposeBar(QWidget *parent = nullptr);
    /* Reads the own callsign from the given settings object, which must outlive the bar. */
    explicit ComposeBar(AppSettings &settings, QWidget *parent = nullptr);

    /* Adds a recipient to the list unless present (exact text); the shown text stays. */
    void addToCandidate(const QString &call);
    /* Replaces the recipient list, keeping the shown text; emits nothing. */
    void setToList(const QStringList &list);
    /* Adds and selects a recipient, then announces it with toChanged. */
    void setTo(const QString &call);
    /* The recipient, trimmed. */
    QString to() const;
    /* Empties the message line. */
    void clearText();
    /* The message line as typed. */
    QString text() const;
    /* Puts a message back into the message line (one that did not go out). */
    void setText(const QString &text);
    /* Gives the message line the keyboard focus, so the operator can type at once. */
    void focusMessageLine();
    /* Shows a line under the message line, as plain text, until the operator edits the message
     * or another notice replaces it; an empty text hides it. */
    void showNotice(const QString &text);
    /* The notice shown; empty when none. */
    QString notice() const;

    /* The chosen speed code, 1..5. */
    int speedCode() const;
    /* The chosen band's position in the band list. */
    int bandIndex() const;
    /* The chosen FEC's index in the FEC table. */
    int fecIndex() const;
    /* Shows a profile without announcing it (no profileChanged); an unknown band stays. */
    void setProfile(int speedCode, int bandPosition, int fecIndex);

    /* Disables Send, the answers and every command while the station is busy. */
    void setBusy(bool busy);
    /* Listen-only: the bar is hidden and busy. */
    void setReceiveOnly(bool on);
    /* The correspondent's pair state; outside a contact the recipient's marks are cleared. */
    void setSessionState(int pairState);
    /* A message of the correspondent is selected in the air log. */
    void setCorrespondentMessageSelected(bool selected);
    /* An unanswered incoming request is selected: ACK and NAK may answer it. */
    void setAckNakAvailable(bool available);
    /* Re-evaluates the recipient mark, Send and the command buttons (after a settings change). */
    void refresh();

signals:
    /* Send, or Return in the message line while Send is enabled or disabled only because the
     * station is busy (the listener refuses that one and says why). */
    void sendRequested(const QString &to, const QString &text);
    /* A command button, ACK ("ack") or NAK ("nak"). */
    void commandRequested(const QString &cmd);
    /* The recipient text changed (trimmed), or setTo was called. */
    void toChanged(const QString &to);
    /* The operator typed a recipient or picked one from the list. */
    void toEditedByUser();
    /* The operator changed the speed, band or FEC. */
    void profileChanged(int speedCode, int bandIndex, int fecIndex);

private:
    void buildUi();
    QLayout *buildSelectorRow();
    QLayout *buildMessageRow();
    QLayout *buildCommandRow();
    ComposeState state() const;
    void updateCommandButtons();
    void updateSendButton();
    void updateToDanger();
    void updateAnswerButtons();
    void relabelCommandButtons();
    void onToTextChanged(const QString &text);
    void onToEdited(const QString &text);
    void onToActivated();
    void onProfileSelectorChanged();
    void onCommandClicked(const QString &id);
    void onReturnPressed();
    void requestSend();
    void enableButton(QPushButton *button, bool enabled);

    AppSettings &m_settings;
    PressedMarks m_marks;
    bool m_busy = false;
    bool m_profileGuard = false;
    bool m_sessionActive = false;
    bool m_correspondentMessageSelected = false;
    bool m_ackNakAvailable = false;

    QComboBox *m_toCombo = nullptr;
    ComboItemIndex *m_toItems = nullptr; // the To items as a set, for the duplicate check
    MenuComboBox *m_speedCombo = nullptr;
    MenuComboBox *m_bandCombo = nullptr;
    MenuComboBox *m_fecCombo = nullptr;
    QLineEdit *m_messageEdit = nullptr;
    QLabel *m_notice = nullptr;
    QPushButton *m_sendButton = nullptr;
    QPushButton *m_ackButton = nullptr;
    QPushButton *m_nakButton = nullptr;
    QList<QPair<QString, QPushButton *>> m_commandButtons;
};
