// Texts of the notices about stored data set aside: at start, and when the journal limit is
// lowered.
#include "stored_file_texts.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// On Windows the forward slashes of a stored path are shown as backslashes. Elsewhere the path
// comes back unchanged.
QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString storedFilesNoticeTitle()
{
    return QCoreApplication::translate("MainWindow", "Stored data set aside");
}

QString storedFileNoteText(const StoredFileNote &note)
{
    // Each kind reads different fields of the note. asidePath is used only by SetAside and
    // SurplusKept, and count only by the three surplus kinds.
    switch (note.kind) {
    case StoredFileNote::Kind::SetAside:
        return QCoreApplication::translate(
                   "MainWindow",
                   "The file %1 could not be read and was set aside as %2. "
                   "The program started without its contents.")
            .arg(shown(note.path), shown(note.asidePath));
    case StoredFileNote::Kind::NotSetAside:
        return QCoreApplication::translate(
                   "MainWindow",
                   "The file %1 could not be read and could not be set aside. It is left as it "
                   "is, and nothing is saved to it until it can be moved.")
            .arg(shown(note.path));
    case StoredFileNote::Kind::SurplusKept:
        return QCoreApplication::translate(
                   "MainWindow",
                   "The messages file %1 held more messages than the journal limit: "
                   "the %2 older ones were kept in %3.")
            .arg(shown(note.path), QString::number(note.count), shown(note.asidePath));
    case StoredFileNote::Kind::SurplusNotKept:
        return QCoreApplication::translate(
                   "MainWindow",
                   "The messages file %1 holds %2 older messages beyond the journal limit that "
                   "could not be written apart. The file is left as it is, and nothing is saved "
                   "to it until it can be set aside.")
            .arg(shown(note.path), QString::number(note.count));
    case StoredFileNote::Kind::SurplusLeftInFile:
        return QCoreApplication::translate(
                   "MainWindow",
                   "The journal limit was lowered, but the %1 older messages beyond it could not "
                   "be written apart from the messages file %2. They stay in that file, and the "
                   "next save tries again.")
            .arg(QString::number(note.count), shown(note.path));
    }
    // Reached only for a kind value outside the enumerators. The log and the notice then get an
    // empty text.
    return QString();
}
