// A settings file of its own for each settings dialog test.
#include "support_settings_fixture.h"

#include "data_paths.h"
#include "secure_config.h"

#include <QCoreApplication>
#include <QFile>

// m_dir's folder exists before this body runs, so settings.load() reads from an empty data folder;
// initTestCase in the audio test checks that a non-empty file results.
SettingsFixture::SettingsFixture()
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path()));
    QCoreApplication::setOrganizationName(QStringLiteral("MOVRA"));
    QCoreApplication::setApplicationName(QStringLiteral("movra-app"));
    settings.load();
}

QJsonObject SettingsFixture::fileJson() const
{
    return secure_config::readJson(settingsFilePath());
}

QByteArray SettingsFixture::fileBytes() const
{
    QFile file(settingsFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Read, change, write: the file's other keys are kept, and the reload makes settings match the
// file as the program would see it after a load.
void SettingsFixture::storeInFile(const QString &key, const QJsonValue &value)
{
    QJsonObject root = fileJson();
    root.insert(key, value);
    secure_config::writeJson(settingsFilePath(), root);
    settings.load();
}

// The two recording lambdas capture this, so the hooks must not outlive the fixture; every call
// appends one entry, so the list length counts the calls.
SettingsDialogHooks SettingsFixture::hooks()
{
    SettingsDialogHooks hooks;
    hooks.availableThemes = [] { return QStringList{QStringLiteral("movra-dark"), QStringLiteral("movra-default")}; };
    hooks.applyTheme = [this](const QString &name) { appliedThemes.append(name); };
    hooks.reloadReceiveSound = [this](const QString &path) { reloadedSounds.append(path); };
    return hooks;
}

bool sameJson(const QJsonValue &a, const QJsonValue &b)
{
    if (a.isDouble() && b.isDouble())
        return a.toDouble() == b.toDouble();
    return a == b;
}

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

// findChild returns null for a missing name and qobject_cast of null is null, so that case, like
// any widget type not listed here (a QDoubleSpinBox, say), falls through to an invalid QVariant.
QVariant controlState(QWidget *root, const QString &objectName)
{
    QWidget *w = root->findChild<QWidget *>(objectName);
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->currentIndex();
    if (auto *spin = qobject_cast<QSpinBox *>(w))
        return spin->value();
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text();
    if (auto *check = qobject_cast<QCheckBox *>(w))
        return check->isChecked();
    return QVariant();
}

// The variant is converted to the control's own type, e.g. the string "5" sets a spin box to 5.
bool setControlState(QWidget *root, const QString &objectName, const QVariant &state)
{
    QWidget *w = root->findChild<QWidget *>(objectName);
    if (auto *combo = qobject_cast<QComboBox *>(w))
        combo->setCurrentIndex(state.toInt());
    else if (auto *spin = qobject_cast<QSpinBox *>(w))
        spin->setValue(state.toInt());
    else if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->setText(state.toString());
    else if (auto *check = qobject_cast<QCheckBox *>(w))
        check->setChecked(state.toBool());
    else
        return false;
    return true;
}

void pressSave(QWidget *dialog)
{
    // Needs a button with this object name in the dialog; findChild would otherwise return null
    // before the click.
    dialog->findChild<QPushButton *>(QStringLiteral("btnApply"))->click();
}

void pressCancel(QWidget *dialog)
{
    dialog->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
}

QString statusText(QWidget *dialog)
{
    return dialog->findChild<QLabel *>(QStringLiteral("statusLabel"))->text();
}

// Every tab is tested, so the last tab that holds the control becomes current; if none holds it
// the current tab stays. Needs a QTabWidget under dialog.
void showPageOf(QWidget *dialog, QWidget *control)
{
    auto *tabs = dialog->findChild<QTabWidget *>();
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->widget(i)->isAncestorOf(control))
            tabs->setCurrentIndex(i);
    }
}
