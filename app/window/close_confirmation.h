// The question asked before the window closes while contacts of the publication window are
// still unpublished.
#pragma once

#include "window_texts.h"

#include <QMessageBox>

/* The information box: "Close" or "Cancel" (the default, also for Escape and the title bar's
 * close). */
class CloseConfirmation : public QMessageBox
{
    Q_OBJECT

public:
    explicit CloseConfirmation(const CloseQuestion &question, QWidget *parent = nullptr);

    /* The operator pressed "Close". */
    bool closeChosen() const { return clickedButton() == m_close; }

private:
    QAbstractButton *m_close = nullptr;
};
