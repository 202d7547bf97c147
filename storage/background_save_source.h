/* BackgroundSaveSource: data that one thread owns and changes, written to its file by the
 * background saver. A save request only marks the file for writing; the content is copied
 * when the write runs, so a burst of changes costs one write and the owner never waits on
 * the disk or the encryption. */
#ifndef MOVRA_STORAGE_BACKGROUND_SAVE_SOURCE_H
#define MOVRA_STORAGE_BACKGROUND_SAVE_SOURCE_H

#include "background_saver.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <memory>
#include <mutex>
#include <type_traits>

/* Content is the JSON object of the file, or its JSON text made for BackgroundSaver::saveTextLater
 * (a QByteArray). */
template <typename Data, typename Content = QJsonObject>
class BackgroundSaveSource
{
    static_assert(std::is_same_v<Content, QJsonObject> || std::is_same_v<Content, QByteArray>,
                  "a file's content is a JSON object or its text");

public:
    /* Makes a file's content; runs on the saver's thread, so it reads only its argument. */
    using ContentMaker = Content (*)(const Data &);

    /* Data written through the saver (the process's one when null) as `makeContent` says. */
    BackgroundSaveSource(BackgroundSaver *saver, ContentMaker makeContent)
        : m_saver(saver ? saver : &BackgroundSaver::shared())
        , m_makeContent(makeContent)
        , m_state(std::make_shared<State>())
    {
    }

    BackgroundSaveSource(const BackgroundSaveSource &) = delete;
    BackgroundSaveSource &operator=(const BackgroundSaveSource &) = delete;

    /* A change in progress: the saver cannot copy the data while it exists, so a write
     * never holds half of a change. Keep it short and never nest two. */
    class Change
    {
    public:
        explicit Change(std::mutex &mutex, Data &data) : m_lock(mutex), m_data(&data) {}
        Data *operator->() { return m_data; }
        Data &operator*() { return *m_data; }

    private:
        std::unique_lock<std::mutex> m_lock;
        Data *m_data;
    };

    /* The data for reading; only the owning thread calls this, so no lock is needed. */
    const Data &data() const { return m_state->data; }

    /* Locks the data for a change by the owning thread. */
    Change change() { return Change(m_state->mutex, m_state->data); }

    /* The file's content as it is now, made on the caller's thread. */
    Content content() const { return m_makeContent(m_state->data); }

    /* Queues a write of `path` `delay` from now, unless one is already waiting: that one
     * takes the data as it is when it runs. */
    void scheduleSave(const QString &path, std::chrono::milliseconds delay)
    {
        {
            const std::lock_guard<std::mutex> lock(m_state->mutex);
            if (m_state->saveQueued)
                return;
            m_state->saveQueued = true;
        }
        // The write holds the state, so it still runs after its owner is gone.
        const std::shared_ptr<State> state = m_state;
        const ContentMaker makeContent = m_makeContent;
        const auto build = [state, makeContent] {
            Data snapshot;
            {
                const std::lock_guard<std::mutex> lock(state->mutex);
                snapshot = state->data;
                state->saveQueued = false;
            }
            return makeContent(snapshot);
        };
        if constexpr (std::is_same_v<Content, QJsonObject>)
            m_saver->saveLater(path, build, delay);
        else
            m_saver->saveTextLater(path, build, delay);
    }

    /* Returns once the saves asked for so far are on disk. */
    void waitUntilSaved() const { m_saver->waitUntilIdle(); }

private:
    struct State
    {
        std::mutex mutex;
        Data data;
        bool saveQueued = false;
    };

    BackgroundSaver *m_saver;
    ContentMaker m_makeContent;
    std::shared_ptr<State> m_state;
};

#endif
