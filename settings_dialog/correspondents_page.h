// The Correspondents page: the add policy (stored on Save) and the list of correspondents, where
// adding and deleting act at once on the live settings.
#pragma once

#include "settings_page.h"

#include <functional>

class QComboBox;
class QLineEdit;
class CorrespondentsTableModel;
class QTableView;

class CorrespondentsPage : public SettingsPage
{
    Q_OBJECT

public:
    /* Builds the page over the live settings, which adds and deletes change (and save) at once. */
    explicit CorrespondentsPage(AppSettings &live, QWidget *parent = nullptr);

    /* Sets the controls from settings. */
    void load(const AppSettings &settings) override;
    /* Writes the controls into settings. */
    void store(AppSettings &settings) const override;

    /* Replaces the function giving a callsign's link state, then refills the table. */
    void setLinkStateProvider(std::function<QString(const QString &)> provider);

signals:
    /* A correspondent was added or deleted. */
    void correspondentsChanged();

private:
    void refreshCorrespondentsTable();
    void addCorrespondent();
    void removeCorrespondent(const QString &callsign);
    QString linkStateText(const QString &callsign) const;

    AppSettings &m_live;
    std::function<QString(const QString &)> m_linkStateProvider;
    QComboBox *m_corrPolicyCombo = nullptr;
    QLineEdit *m_corrAddEdit = nullptr;
    QTableView *m_corrTable = nullptr;
    CorrespondentsTableModel *m_corrRows = nullptr;
};
