// Which command buttons the operator already pressed for a recipient during a contact, so the
// bar can tick them ("✓ QSO") until the contact ends.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>

class PressedMarks
{
public:
    /* The ids marked for that recipient (compared exactly); empty when none. */
    QSet<QString> marksOf(const QString &to) const { return m_marks.value(to); }
    /* Marks id for the recipient. */
    void mark(const QString &to, const QString &id) { m_marks[to].insert(id); }
    /* Forgets every mark of the recipient. */
    void clear(const QString &to) { m_marks[to].clear(); }

    /* Records a click of command id: "connect" and "autoqso" start a contact, so without an
     * active session they replace the recipient's marks by themselves; any other command but
     * "poll" is marked only inside an active session. */
    void recordClick(const QString &to, const QString &id, bool sessionActive);

private:
    QHash<QString, QSet<QString>> m_marks;
};
