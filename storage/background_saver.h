/* BackgroundSaver: writes encrypted JSON data files on a thread of its own, so that a save
 * asked for while the station works (a transmission starting, a new correspondent) never
 * holds the caller up on the disk. Writes run in the order they were asked for; of several
 * writes waiting for one file only the newest is carried out. */
#ifndef MOVRA_STORAGE_BACKGROUND_SAVER_H
#define MOVRA_STORAGE_BACKGROUND_SAVER_H

#include <QJsonObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class BackgroundSaver
{
public:
    /* The process's one saver; its thread starts on first use. */
    static BackgroundSaver &shared();

    /* A saver of its own, for tests; the program uses shared(). */
    BackgroundSaver();

    /* Queues a whole-file write of `object` to `path` and returns at once. A write still
     * waiting for the same path is replaced by this one. */
    void saveJson(const QString &path, const QJsonObject &object);

    /* Returns once every write queued before the call has been carried out. Whoever reads or
     * writes a file the saver may hold calls this first, so that order is kept. */
    void waitUntilIdle();

    /* Writes carried out that failed, since the start. */
    int failedWrites() const;

    /* Carries out the writes still queued, then stops the thread. */
    ~BackgroundSaver();

    BackgroundSaver(const BackgroundSaver &) = delete;
    BackgroundSaver &operator=(const BackgroundSaver &) = delete;

private:
    struct Write
    {
        QString path;
        QJsonObject object;
    };

    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Write> queue_;
    bool writing_ = false;
    bool stopping_ = false;
    int failed_ = 0;
    std::thread thread_;
};

#endif
