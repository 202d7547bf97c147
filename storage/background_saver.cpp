// The background writer of data files.
#include "background_saver.h"

#include "secure_config.h"

#include <QtGlobal>

#include <openssl/crypto.h>

BackgroundSaver &BackgroundSaver::shared()
{
    static BackgroundSaver saver;
    return saver;
}

BackgroundSaver::BackgroundSaver() : thread_([this] { run(); }) {}

BackgroundSaver::~BackgroundSaver()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        hurryAllLocked();
    }
    wake_.notify_all();
    thread_.join();
}

void BackgroundSaver::saveJson(const QString &path, const QJsonObject &object)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // An immediate write may not overtake delayed ones queued before it.
        hurryAllLocked();
    }
    enqueue(
        path, [object](const QString &target) { return secure_config::writeJson(target, object); },
        Clock::now());
}

void BackgroundSaver::saveLater(const QString &path, ContentBuilder build,
                                std::chrono::milliseconds delay)
{
    enqueue(
        path,
        [build = std::move(build)](const QString &target) {
            return secure_config::writeJson(target, build());
        },
        Clock::now() + delay);
}

void BackgroundSaver::saveTextLater(const QString &path, TextBuilder build,
                                    std::chrono::milliseconds delay)
{
    enqueue(
        path,
        [build = std::move(build)](const QString &target) {
            return secure_config::writeJsonText(target, build());
        },
        Clock::now() + delay);
}

void BackgroundSaver::enqueue(const QString &path, FileWrite write, Clock::time_point due)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        bool replaced = false;
        for (Write &waiting : queue_) {
            if (waiting.path == path) {
                waiting.write = write;
                waiting.due = std::min(waiting.due, due);
                replaced = true;
            }
        }
        if (!replaced)
            queue_.push_back(Write{path, std::move(write), due});
    }
    wake_.notify_one();
}

void BackgroundSaver::hurryAllLocked()
{
    const Clock::time_point now = Clock::now();
    for (Write &waiting : queue_)
        waiting.due = std::min(waiting.due, now);
}

void BackgroundSaver::waitUntilIdle()
{
    std::unique_lock<std::mutex> lock(mutex_);
    hurryAllLocked();
    wake_.notify_one();
    idle_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

int BackgroundSaver::failedWrites() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return failed_;
}

int BackgroundSaver::carriedOutWrites() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return carriedOut_;
}

void BackgroundSaver::run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty())
            return; // stopping, with nothing left to write
        // Writes run in order, so the first one's time decides; a hurry or a new write wakes.
        if (!stopping_ && Clock::now() < queue_.front().due) {
            wake_.wait_until(lock, queue_.front().due);
            continue;
        }
        Write write = std::move(queue_.front());
        queue_.pop_front();
        writing_ = true;
        lock.unlock();
        // The content is made and gone within the write; what the write holds goes before
        // the lock is taken again.
        const bool ok = write.write(write.path);
        write.write = nullptr;
        // The crypto library keeps state per thread (its random generators) and frees it
        // only when told; freed after each write, none of it outlives the thread.
        OPENSSL_thread_stop();
        if (!ok)
            qWarning("Could not save %s", qPrintable(write.path));
        lock.lock();
        writing_ = false;
        ++carriedOut_;
        if (!ok)
            ++failed_;
        if (queue_.empty())
            idle_.notify_all();
    }
}
