// The "My profile" card of the chat tab: the operator's callsign and the profile fields shown on
// the sender card, cleaned while typed and checked on leaving, with each field's sharing policy.
// Nothing reaches the settings file before "Save profile".
#pragma once

#include "profile_draft.h"

#include <QMap>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class AppSettings;
class QGridLayout;
class QLineEdit;

class ProfilePanel : public QWidget
{
    Q_OBJECT

public:
    /* Writes the settings file; Save calls it once. False when the file was not written. */
    using SettingsWriter = std::function<bool(const AppSettings &)>;

    /* Edits the program's settings object. */
    explicit ProfilePanel(QWidget *parent = nullptr);
    /* Edits the given settings object, which must outlive the panel. */
    explicit ProfilePanel(AppSettings &settings, QWidget *parent = nullptr);

    /* Rebuilds the card from the settings, dropping every unsaved edit and policy change. */
    void rebuild();
    /* Sets a field's value in the settings (memory only), in the draft and in its edit. */
    void setFieldValue(const QString &key, const QString &value);

    /* The translated label of a sharing policy. */
    static QString policyLabel(int policy);
    /* The typed text cleaned by the rule of its key. */
    static QString sanitizeFieldValue(const QString &key, const QString &text);
    /* Whether the text is acceptable for that key. */
    static bool isFieldValueValid(const QString &key, const QString &text);

    /* Replaces the settings-file write (tests). */
    void setSettingsWriter(SettingsWriter writer);

signals:
    /* Save stored a callsign different from the one before. */
    void callsignChanged(const QString &call);
    /* Save wrote the profile to the settings file. */
    void profileSaved();

public slots:
    /* Copies the draft into the settings, writes the file once and tells the listeners. When
     * the file cannot be written the settings get their saved profile back, the card keeps
     * the edits, a warning says so and nothing is emitted. */
    void save();

private slots:
    void onPolicyClicked();

private:
    void buildGrid();
    void clearGrid();
    void addCallsignRow(int policyWidth);
    void addFieldRow(int index, int column, int policyWidth);
    QWidget *makeFieldEdit(int index);
    void onFieldEdited(int index, QLineEdit *edit, const std::shared_ptr<QString> &lastValid,
                       const QString &typed);
    void onFieldEditingFinished(int index, QLineEdit *edit,
                                const std::shared_ptr<QString> &lastValid);
    void onCallsignEdited(const QString &typed);
    void onCallsignTextChanged(const QString &text);
    void updateCallsignDanger();
    int policyButtonWidth() const;

    AppSettings &m_settings;
    SettingsWriter m_writer;
    ProfileDraft m_draft;
    QMap<QString, QLineEdit *> m_fieldEdits;
    QGridLayout *m_grid = nullptr;
    QLineEdit *m_callsignEdit = nullptr;
    int m_nextRow = 0;
};
