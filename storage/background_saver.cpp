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
    }
    wake_.notify_all();
    thread_.join();
}

void BackgroundSaver::saveJson(const QString &path, const QJsonObject &object)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        bool replaced = false;
        for (Write &waiting : queue_) {
            if (waiting.path == path) {
                waiting.object = object;
                replaced = true;
            }
        }
        if (!replaced)
            queue_.push_back(Write{path, object});
    }
    wake_.notify_one();
}

void BackgroundSaver::waitUntilIdle()
{
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

int BackgroundSaver::failedWrites() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return failed_;
}

void BackgroundSaver::run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty())
            return; // stopping, with nothing left to write
        const Write write = std::move(queue_.front());
        queue_.pop_front();
        writing_ = true;
        lock.unlock();
        const bool ok = secure_config::writeJson(write.path, write.object);
        // The crypto library keeps state per thread (its random generators) and frees it
        // only when told; freed after each write, none of it outlives the thread.
        OPENSSL_thread_stop();
        if (!ok)
            qWarning("Could not save %s", qPrintable(write.path));
        lock.lock();
        writing_ = false;
        if (!ok)
            ++failed_;
        if (queue_.empty())
            idle_.notify_all();
    }
}
