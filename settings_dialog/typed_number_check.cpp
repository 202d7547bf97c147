// The one check of every number box of the settings dialog.
#include "typed_number_check.h"

#include "danger_mark.h"

#include <QAbstractSpinBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>

namespace {

// Reach the boxes' own writing of a value (protected in the toolkit).
struct SpinBoxWriting : QSpinBox {
    using QSpinBox::textFromValue;
};
struct DoubleSpinBoxWriting : QDoubleSpinBox {
    using QDoubleSpinBox::textFromValue;
};

// What the box shows for its present value, as the box itself writes it.
QString ownText(const QAbstractSpinBox *box)
{
    if (const auto *spin = qobject_cast<const QSpinBox *>(box)) {
        if (spin->value() == spin->minimum() && !spin->specialValueText().isEmpty())
            return spin->specialValueText();
        return spin->prefix() + (spin->*&SpinBoxWriting::textFromValue)(spin->value())
            + spin->suffix();
    }
    if (const auto *spin = qobject_cast<const QDoubleSpinBox *>(box)) {
        if (spin->value() == spin->minimum() && !spin->specialValueText().isEmpty())
            return spin->specialValueText();
        return spin->prefix() + (spin->*&DoubleSpinBoxWriting::textFromValue)(spin->value())
            + spin->suffix();
    }
    return QString();
}

// A box that shows its own value holds a number in its range; the box's validator is asked only
// about text typed into it. In some locales (Hebrew, Arabic, Persian, Urdu) the toolkit writes a
// direction mark before the minus sign that its own validator then refuses.
bool holdsUsableNumber(const QAbstractSpinBox *box)
{
    QString text = box->text();
    if (text == ownText(box))
        return true;
    int position = 0;
    return box->validate(text, position) == QValidator::Acceptable;
}

QLineEdit *editOf(const QAbstractSpinBox *box)
{
    return box->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
}

// The events on which a box replaces text it cannot use by its last value.
bool putsTextBack(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusOut:
    case QEvent::Hide:
    case QEvent::Show:
    case QEvent::ActivationChange:
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<const QKeyEvent *>(event)->key();
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    default:
        return false;
    }
}

// The text of the form label of the field, or of the row that holds it, without its colon.
QString fieldLabel(QWidget *field)
{
    for (QWidget *widget = field; widget && widget->parentWidget(); widget = widget->parentWidget()) {
        const QList<QFormLayout *> forms = widget->parentWidget()->findChildren<QFormLayout *>();
        for (QFormLayout *form : forms) {
            const auto *label = qobject_cast<QLabel *>(form->labelForField(widget));
            if (label && !label->text().trimmed().isEmpty()) {
                QString text = label->text().trimmed();
                if (text.endsWith(QLatin1Char(':')))
                    text.chop(1);
                return text.trimmed();
            }
        }
    }
    return QString();
}

// One end of the box's range as the box would show it.
QString boundText(const QAbstractSpinBox *box, bool lowest)
{
    if (const auto *spin = qobject_cast<const QSpinBox *>(box)) {
        const int value = lowest ? spin->minimum() : spin->maximum();
        return spin->prefix() + QString::number(value, spin->displayIntegerBase()) + spin->suffix();
    }
    if (const auto *spin = qobject_cast<const QDoubleSpinBox *>(box)) {
        QLocale locale = spin->locale();
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        const double value = lowest ? spin->minimum() : spin->maximum();
        return spin->prefix() + locale.toString(value, 'f', spin->decimals()) + spin->suffix();
    }
    return QString();
}

} // namespace

TypedNumberCheck::TypedNumberCheck(QWidget *root)
    : QObject(root)
{
    const QList<QAbstractSpinBox *> boxes = root->findChildren<QAbstractSpinBox *>();
    for (QAbstractSpinBox *box : boxes)
        watch(box);
}

void TypedNumberCheck::watch(QAbstractSpinBox *box)
{
    QLineEdit *edit = editOf(box);
    if (!edit)
        return;
    m_boxes.append(box);
    box->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, box, [box] {
        if (holdsUsableNumber(box))
            setDangerMark(box, false);
    });
}

bool TypedNumberCheck::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QAbstractSpinBox *>(watched);
    if (!box || !putsTextBack(event) || holdsUsableNumber(box))
        return QObject::eventFilter(watched, event);
    // The box does all it does on this event (focus, signals, its last value), then shows the
    // operator's text again: the Save refuses it instead of storing a value nobody typed.
    const QString typed = box->text();
    static_cast<QObject *>(box)->event(event);
    editOf(box)->setText(typed);
    setDangerMark(box, true);
    return true;
}

QString TypedNumberCheck::refusal() const
{
    QString first;
    for (QAbstractSpinBox *box : m_boxes) {
        if (holdsUsableNumber(box))
            continue;
        setDangerMark(box, true);
        if (first.isEmpty())
            first = refusalFor(box);
    }
    return first;
}

QString TypedNumberCheck::refusalFor(QAbstractSpinBox *box) const
{
    return tr("%1: enter a number from %2 to %3")
        .arg(fieldLabel(box), boundText(box, true), boundText(box, false));
}

void TypedNumberCheck::unmarkUsable()
{
    for (QAbstractSpinBox *box : std::as_const(m_boxes)) {
        if (holdsUsableNumber(box))
            setDangerMark(box, false);
    }
}

QHash<QAbstractSpinBox *, QString> TypedNumberCheck::unusableTexts() const
{
    QHash<QAbstractSpinBox *, QString> texts;
    for (QAbstractSpinBox *box : m_boxes) {
        if (!holdsUsableNumber(box))
            texts.insert(box, box->text());
    }
    return texts;
}

void TypedNumberCheck::restore(const QHash<QAbstractSpinBox *, QString> &texts)
{
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        editOf(it.key())->setText(it.value());
        setDangerMark(it.key(), true);
    }
}
