// The Session page of the settings dialog.
#include "session_page.h"

#include "app_settings.h"
#include "ui_prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

// Item data of the "Custom file…" entry; chooseReceiveSound and store() compare against it to tell
// the chooser entry from the built-in entry and from real file paths.
const QString kCustomItem = QStringLiteral("__custom__");

QCheckBox *checkBox(const QString &text, const QString &objectName)
{
    auto *box = new QCheckBox(text);
    box->setObjectName(objectName);
    return box;
}

} // namespace

SessionPage::SessionPage(const AppSettings &settings, QWidget *parent)
    : SettingsPage(parent)
{
    m_autoAnswerCheck = checkBox(tr("Auto-answer on direct request"), QStringLiteral("autoAnswerCheck"));
    m_autoAnswerAllCheck = checkBox(tr("Auto-answer on general call"), QStringLiteral("autoAnswerAllCheck"));
    // QSpinBox clamps into these ranges, so a stored value outside them, say a direct reply
    // timeout of 2, shows as 5 and store() writes 5 back on Save.
    m_directReplyTimeoutSpin = spinBox(5, 600, QStringLiteral("directReplyTimeoutSpin"));
    m_generalReplyTimeoutSpin = spinBox(10, 600, QStringLiteral("generalReplyTimeoutSpin"));
    m_autoQsoFullCheck = checkBox(tr("Full QSO on AUTO QSO"), QStringLiteral("autoQsoFullCheck"));
    m_autoQsoMessageCheck = checkBox(tr("Write a message on AUTO QSO"), QStringLiteral("autoQsoMessageCheck"));
    m_autoQsoTextEdit = new QLineEdit;
    m_autoQsoTextEdit->setObjectName(QStringLiteral("autoQsoTextEdit"));
    m_autoQsoTextEdit->setPlaceholderText(tr("Message text"));
    m_sessionTimeoutSpin = spinBox(10, 86400, QStringLiteral("sessionTimeoutSpin"));
    m_pollWSpin = spinBox(1, 3600, QStringLiteral("pollWSpin"));
    m_pollNSpin = spinBox(1, 100, QStringLiteral("pollNSpin"));
    m_journalLimitSpin = spinBox(100, 1000000, QStringLiteral("journalLimitSpin"));
    m_receiveSoundCombo = new QComboBox;
    m_receiveSoundCombo->setObjectName(QStringLiteral("receiveSoundCombo"));

    auto *form = new QFormLayout(this);
    form->addRow(QString(), m_autoAnswerCheck);
    form->addRow(QString(), m_autoAnswerAllCheck);
    form->addRow(tr("Direct request reply timeout, s:"), m_directReplyTimeoutSpin);
    form->addRow(tr("General call reply timeout, s:"), m_generalReplyTimeoutSpin);
    form->addRow(QString(), m_autoQsoFullCheck);
    form->addRow(QString(), m_autoQsoMessageCheck);
    form->addRow(tr("AUTO QSO message:"), m_autoQsoTextEdit);
    form->addRow(tr("Session timeout, s:"), m_sessionTimeoutSpin);
    form->addRow(tr("Poll all: W, s:"), m_pollWSpin);
    form->addRow(tr("Poll all: N:"), m_pollNSpin);
    form->addRow(tr("Journal limit, lines:"), m_journalLimitSpin);
    form->addRow(tr("Receive sound (WAV):"), m_receiveSoundCombo);

    load(settings);
    // Connected only now, so building never opens the file chooser.
    connect(m_receiveSoundCombo, &QComboBox::currentIndexChanged, this, &SessionPage::chooseReceiveSound);
}

// Static and parentless: the form layout reparents each box to the page when its row is added.
QSpinBox *SessionPage::spinBox(int minimum, int maximum, const QString &objectName)
{
    auto *box = new QSpinBox;
    box->setRange(minimum, maximum);
    box->setObjectName(objectName);
    return box;
}

// Can run again on a built page; the sound list is rebuilt under a signal blocker, so reloading
// never opens the file chooser.
void SessionPage::load(const AppSettings &settings)
{
    m_autoAnswerCheck->setChecked(settings.autoAnswer());
    m_autoAnswerAllCheck->setChecked(settings.autoAnswerAll());
    m_autoQsoFullCheck->setChecked(settings.autoQsoFull());
    m_autoQsoMessageCheck->setChecked(settings.autoQsoMessage());
    m_autoQsoTextEdit->setText(settings.autoQsoText());
    m_directReplyTimeoutSpin->setValue(settings.autoSendMaxWaitSec());
    m_generalReplyTimeoutSpin->setValue(settings.broadcastReplyTimeoutSec());
    m_sessionTimeoutSpin->setValue(settings.sessionTimeoutSec());
    m_pollWSpin->setValue(settings.pollWS());
    m_pollNSpin->setValue(settings.pollN());
    m_journalLimitSpin->setValue(settings.journalLimit());
    rebuildSoundChoices(settings.soundPath());
}

// Built-in, the stored path when there is one, then the chooser entry.
void SessionPage::rebuildSoundChoices(const QString &storedPath)
{
    // Held for the whole rebuild: clear(), addItem() and setCurrentIndex() change the current
    // index, and each change would otherwise reach chooseReceiveSound.
    const QSignalBlocker blocker(m_receiveSoundCombo);
    // Reloading forgets any file chosen since the last load, falling back to the stored path.
    m_customSoundPath = storedPath;
    m_receiveSoundCombo->clear();
    m_receiveSoundCombo->addItem(tr("Built-in (default)"), QString());
    if (!m_customSoundPath.isEmpty())
        m_receiveSoundCombo->addItem(m_customSoundPath, m_customSoundPath);
    m_receiveSoundCombo->addItem(tr("Custom file…"), kCustomItem);
    // With no stored path the list is Built-in and the chooser, and index 0 is selected; with one
    // it is Built-in, the path and the chooser, and index 1 selects the path.
    m_receiveSoundCombo->setCurrentIndex(m_customSoundPath.isEmpty() ? 0 : 1);
}

// Connected to every index change; only landing on the chooser entry opens the file dialog, and
// any other choice is left as it is.
void SessionPage::chooseReceiveSound(int index)
{
    if (m_receiveSoundCombo->itemData(index).toString() != kCustomItem)
        return;
    const QString path = ui_prompts::openFileName(this, tr("Receive sound (WAV)"), m_customSoundPath,
                                                  QStringLiteral("WAV (*.wav)"));
    // A cancelled dialog must not leave the chooser entry current: the last known custom path is
    // selected again, or Built-in when there is none.
    if (path.isEmpty()) {
        selectSoundPath(m_customSoundPath);
        return;
    }
    // Remembered for the next chooser call and as the fallback of a later cancel.
    m_customSoundPath = path;
    selectSoundPath(path);
}

// Selects the item of that path (added after "Built-in" when missing); the built-in sound for none.
void SessionPage::selectSoundPath(const QString &path)
{
    if (path.isEmpty()) {
        m_receiveSoundCombo->setCurrentIndex(0);
        return;
    }
    // A path already listed, for example one chosen twice, is selected again instead of being
    // added a second time.
    int index = m_receiveSoundCombo->findData(path);
    if (index < 0) {
        // The insert moves "Custom file…" (still current) down a row; unblocked, that move would
        // open the chooser a second time.
        const QSignalBlocker blocker(m_receiveSoundCombo);
        m_receiveSoundCombo->insertItem(1, path, path);
        index = 1;
    }
    // This change is not blocked and re-enters chooseReceiveSound, which returns at once because
    // the item's data is a path, not kCustomItem.
    m_receiveSoundCombo->setCurrentIndex(index);
}

void SessionPage::store(AppSettings &settings) const
{
    settings.setAutoAnswer(m_autoAnswerCheck->isChecked());
    settings.setAutoAnswerAll(m_autoAnswerAllCheck->isChecked());
    settings.setAutoQsoFull(m_autoQsoFullCheck->isChecked());
    settings.setAutoQsoMessage(m_autoQsoMessageCheck->isChecked());
    settings.setAutoQsoText(m_autoQsoTextEdit->text());
    settings.setAutoSendMaxWaitSec(m_directReplyTimeoutSpin->value());
    settings.setBroadcastReplyTimeoutSec(m_generalReplyTimeoutSpin->value());
    settings.setSessionTimeoutSec(m_sessionTimeoutSpin->value());
    settings.setPollWS(m_pollWSpin->value());
    settings.setPollN(m_pollNSpin->value());
    settings.setJournalLimit(m_journalLimitSpin->value());
    // If the chooser entry is current, the remembered custom path is written rather than the
    // marker; otherwise the item data, a path or the built-in entry's data, is written.
    const QString choice = m_receiveSoundCombo->currentData().toString();
    settings.setSoundPath(choice == kCustomItem ? m_customSoundPath : choice);
}
