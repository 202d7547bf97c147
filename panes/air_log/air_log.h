// AirLog: the table of everything heard and sent on the air, with its filter strip (address,
// correspondent picker, message class, search) and the Export, ADIF and Clear buttons. It only
// shows and forwards: the main window feeds it entries and acts on its signals.
#pragma once

#include "air_log_types.h"
#include "log_entry.h"

#include <QColor>
#include <QSet>
#include <QWidget>

#include <optional>

class AirBadgeDelegate;
class AirLogModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;

class AirLog : public QWidget
{
    Q_OBJECT
    /* The background of the To cell of messages to the own callsign; set by the themes. */
    Q_PROPERTY(QColor toMeBg READ toMeBg WRITE setToMeBg)

public:
    /* An empty log following the end. */
    explicit AirLog(QWidget *parent = nullptr);

    /* A new received or sent message. */
    void addEntry(const movra::LogEntry &entry);
    /* Replaces every entry (the newest up to the journal limit) and rebuilds the rows. */
    void setEntries(const QList<movra::LogEntry> &entries);
    /* Drops every entry and row. */
    void clear();
    /* Marks the first entry with this 8-byte id aborted; other ids are ignored. */
    void markAborted(const QByteArray &id);
    /* The own callsign; rows already shown keep their look until rebuilt. */
    void setMyCallsign(const QString &call);
    /* Rebuilds the rows with the current filters. */
    void refresh();
    /* Adds the callsign to the new correspondents (true) or removes it (false). */
    void setCorrespondentNew(const QString &call, bool isNew);
    /* Records the pairing state of a callsign (0 none .. 3 end). */
    void setPairStatus(const QString &call, int status);
    /* Replaces the selected correspondents and the picker menu (every callsign checked), then
     * rebuilds the rows. The menu itself is brought in step when it next opens. */
    void setSelectedCorrespondents(const QSet<QString> &calls);
    /* Adds one callsign, upper-cased, to the selected correspondents and the picker menu
     * unless the menu already has it; the other callsigns keep their check marks. */
    void addSelectedCorrespondent(const QString &call);
    /* Clears the table's selection and its current cell. */
    void clearSelection();
    /* "✓" or "✗" of the entry's reply status, or "—" when it has none. */
    QString replyStatusSymbol(const movra::LogEntry &entry) const;
    /* The entries, oldest first, that pass the current filters. */
    QList<movra::LogEntry> filteredEntries() const;
    /* Every entry, oldest first. */
    QList<movra::LogEntry> entries() const;
    /* The entry a table row shows (the first entry with its id); nothing without one. */
    std::optional<movra::LogEntry> entryForRow(int row) const;

    /* The To background of messages to the own callsign. */
    QColor toMeBg() const { return m_toMeBg; }
    /* Sets the To background for rows built from now on. */
    void setToMeBg(const QColor &colour);

    /* Asks for a file and writes the filtered entries to it as text or JSON. */
    void exportLog();

signals:
    /* The operator confirmed "Clear"; the main window clears the store, then calls clear(). */
    void clearRequested();
    /* A sender or recipient was double-clicked. */
    void correspondentSelected(const QString &call);
    /* A row was double-clicked, or a request badge was clicked. */
    void entrySelected(const movra::LogEntry &entry);
    /* The badge cell of a request was clicked. */
    void queryAnswerRequested(const movra::LogEntry &entry);
    /* The info cell was clicked. */
    void messageSelected(const movra::LogEntry &entry);
    /* The badge cell of a mode recommendation was clicked. */
    void modeRecommendRequested(const movra::LogEntry &entry);
    /* The "ADIF" button was clicked. */
    void adifExportRequested();
    /* A line for the status bar and the event log (the outcome of an export). */
    void statusMessage(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    void onCellClicked(int row, int column);
    void onCellDoubleClicked(int row, int column);
    void reapplyFilters();
    void onSelectedCorrespondentToggled(bool checked);

private:
    void buildUi();
    QWidget *buildFilterStrip();
    void buildTable();
    void sizeColumns();
    void confirmClear();
    void onScrolled();
    bool isNearBottom() const;
    void followEnd();
    void positionHint();
    void readSettingsIntoFilter();
    void syncPickerMenu();

    AirLogModel *m_model = nullptr;
    AirBadgeDelegate *m_badges = nullptr;
    QTableView *m_table = nullptr;
    QComboBox *m_addressFilter = nullptr;
    QToolButton *m_pickerButton = nullptr;
    QMenu *m_pickerMenu = nullptr;
    // The callsigns the picker menu is to hold. A menu of tens of thousands of actions costs
    // Qt time squared to fill, so it follows these only when it opens.
    QSet<QString> m_pickerCalls;
    bool m_pickerRecheck = false; // every action to be checked again at the next opening
    QComboBox *m_typeFilter = nullptr;
    QLineEdit *m_search = nullptr;
    QLabel *m_hint = nullptr;
    QColor m_toMeBg{211, 219, 199};
    bool m_followEnd = true;
    bool m_shownOnce = false;
};
