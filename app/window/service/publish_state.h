// What the window shows of the web-service session: the server dot's state and the three
// publishing rows of the server page, from the session's facts. Plain, so every case is tested
// without a window.
#pragma once

#include <QString>

/* The server dot's "srv" property: "off" when logged out, "ok" when connected, else "try". */
QString serverIndicatorState(bool loggedIn, bool online);

/* The session facts the publishing rows are made of. */
struct PublishFacts
{
    bool loggedIn = false;
    bool reauthPending = false;
    bool stationBound = false;
    bool stationIdStored = false; // a station id is kept in the settings
    qint64 sessionSince = 0;      // epoch seconds, 0 unset
    qint64 stationSince = 0;
    qint64 windowStart = 0;       // the publication window's start, 0 unset
    int unsent = 0;               // entries not yet published since windowStart
};

/* The three rows: "Logged in since:", "Station bound since:" and the publishing line. */
struct PublishRows
{
    QString loggedInSince;
    QString stationBoundSince;
    QString publishing;
};

/* The rows for the facts (translatable texts of the main window). */
PublishRows publishRowsOf(const PublishFacts &facts);
