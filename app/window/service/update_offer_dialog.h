// The offer of a newer program version announced by the web service at start, and the opening
// of its download link (https only: the link comes from the network).
#pragma once

#include <QDialog>

class UpdateOfferDialog : public QDialog
{
    Q_OBJECT

public:
    /* What the operator chose. */
    enum Choice { NoChoice, CloseProgram, Update };

    /* version: the offered version; notes: shown as plain text when not empty. */
    UpdateOfferDialog(const QString &version, const QString &notes, QWidget *parent = nullptr);

    /* "Close" (the program is to close), "Update" (the link is to be opened) or neither
     * (closed by its title bar or Escape). */
    Choice choice() const { return m_choice; }

private:
    Choice m_choice = NoChoice;
};

/* Opens an update's download link with the system's handler when it is an https URL; else opens
 * nothing. Returns the event-log line to write, empty when the link was handed on. */
QString openUpdateLink(const QString &link);

/* The modal message of a blocked installation; the program quits once it closes. */
class BlockedDialog : public QDialog
{
    Q_OBJECT

public:
    explicit BlockedDialog(QWidget *parent = nullptr);
};
