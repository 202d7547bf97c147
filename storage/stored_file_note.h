/* StoredFileNote: what a load, or a lowered journal limit, did with stored data that could not
 * stay in its file, so the operator can be told which file went where. */
#ifndef MOVRA_STORAGE_STORED_FILE_NOTE_H
#define MOVRA_STORAGE_STORED_FILE_NOTE_H

#include <QString>
#include <QtGlobal>

struct StoredFileNote
{
    enum class Kind {
        SetAside,       // the file could not be read; it now lies at asidePath
        NotSetAside,    // the file could not be read nor moved; it stays and is not written over
        SurplusKept,    // `count` older messages beyond the journal limit now lie at asidePath
        SurplusNotKept, // those `count` messages could not be put apart; the file is not written over
        SurplusLeftInFile, // `count` messages cut by a lowered limit could not be put apart;
                           // the file keeps them until they can
    };

    Kind kind = Kind::SetAside;
    /* The data file the load read. */
    QString path;
    /* Where the set-aside data lies now; empty when nothing could be moved. */
    QString asidePath;
    /* The number of messages set aside (surplus kinds only). */
    qsizetype count = 0;
};

#endif
