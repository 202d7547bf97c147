/* BackgroundSaver: writes encrypted JSON data files on a thread of its own, so that a save
 * asked for while the station works (a transmission starting, a new correspondent) never
 * holds the caller up on the disk. Writes run in the order they were asked for; of several
 * writes waiting for one file only the newest is carried out. A write may be asked for with
 * a delay, so that a burst of changes to one file becomes one write. */
#ifndef MOVRA_STORAGE_BACKGROUND_SAVER_H
#define MOVRA_STORAGE_BACKGROUND_SAVER_H

#include <QJsonObject>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class BackgroundSaver
{
public:
    /* Builds the content of a write on the saver's thread. */
    using ContentBuilder = std::function<QJsonObject()>;
    /* Builds a write's JSON text on the saver's thread, in a buffer for
     * secure_config::writeJsonText (a containerBuffer with the text appended). */
    using TextBuilder = std::function<QByteArray()>;

    /* The process's one saver; its thread starts on first use. */
    static BackgroundSaver &shared();

    /* A saver of its own, for tests; the program uses shared(). */
    BackgroundSaver();

    /* Queues a whole-file write of `object` to `path` and returns at once. A write still
     * waiting for the same path is replaced by this one. Delayed writes queued before it are
     * carried out at once, so that order is kept. */
    void saveJson(const QString &path, const QJsonObject &object);

    /* Queues a whole-file write whose content `build` makes on the saver's thread, carried
     * out `delay` after the first of the writes for this path still waiting: later calls
     * before then replace the content but do not push the write back. `build` must own
     * everything it reads (a copy of the caller's data). */
    void saveLater(const QString &path, ContentBuilder build, std::chrono::milliseconds delay);

    /* Like saveLater, for content made as JSON text: it is sealed where it lies and written
     * through secure_config::writeJsonText, which does not read the old file first. */
    void saveTextLater(const QString &path, TextBuilder build, std::chrono::milliseconds delay);

    /* Returns once every write queued before the call has been carried out; delayed writes
     * are carried out at once. Whoever reads or writes a file the saver may hold calls this
     * first, so that order is kept. */
    void waitUntilIdle();

    /* Writes carried out that failed, since the start. */
    int failedWrites() const;
    /* Writes carried out, failed or not, since the start. */
    int carriedOutWrites() const;

    /* Carries out the writes still queued, delayed ones at once, then stops the thread. */
    ~BackgroundSaver();

    BackgroundSaver(const BackgroundSaver &) = delete;
    BackgroundSaver &operator=(const BackgroundSaver &) = delete;

private:
    using Clock = std::chrono::steady_clock;

    /* Makes the content and writes it to the path; true when written. */
    using FileWrite = std::function<bool(const QString &path)>;

    struct Write
    {
        QString path;
        FileWrite write;
        Clock::time_point due;
    };

    void enqueue(const QString &path, FileWrite write, Clock::time_point due);
    void hurryAllLocked();
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Write> queue_;
    bool writing_ = false;
    bool stopping_ = false;
    int failed_ = 0;
    int carriedOut_ = 0;
    std::thread thread_;
};

#endif
