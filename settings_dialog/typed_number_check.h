// The one check of every number box of the settings dialog: a number typed outside a box's range
// (or no number at all) stays on screen, marked, and refuses the Save, instead of being silently
// put back by the box when it loses focus, is hidden or gets Enter.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QAbstractSpinBox;
class QWidget;

class TypedNumberCheck : public QObject
{
    Q_OBJECT

public:
    /* Watches every spin box below root that exists now (the pages are built first). */
    explicit TypedNumberCheck(QWidget *root);

    /* Why a Save must be refused: "<field label>: enter a number from <min> to <max>" for the
     * first box whose text is not a number in its range; every such box gets the "danger" mark.
     * Empty when every box holds a usable number. */
    QString refusal() const;

    /* Takes the mark off every box that shows a usable number (after the boxes are loaded: a box
     * that shows a new value tells nobody). */
    void unmarkUsable();

    /* The unusable texts the boxes show now, to be put back after the boxes are reloaded. */
    QHash<QAbstractSpinBox *, QString> unusableTexts() const;
    /* Puts such texts back into their boxes, marked. */
    void restore(const QHash<QAbstractSpinBox *, QString> &texts);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QAbstractSpinBox *box);
    QString refusalFor(QAbstractSpinBox *box) const;

    QList<QAbstractSpinBox *> m_boxes;
};
