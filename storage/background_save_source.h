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
#include <functional>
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
    /* Makes a file's content from a copy of the data; runs on the saver's thread, so it reads
     * only its argument and what it owns. It may note in that copy what it did besides, for
     * the settler. */
    using ContentMaker = std::function<Content(Data &made)>;
    /* Brings what the maker noted in its copy into the live data, locked meanwhile; runs on
     * the maker's thread right after it, before the file is written. */
    using Settler = std::function<void(Data &live, const Data &made)>;

    /* Data written through the saver (the process's one when null) as `makeContent` says;
     * `settle` (may be empty) follows every content made. */
    BackgroundSaveSource(BackgroundSaver *saver, ContentMaker makeContent, Settler settle = {})
        : m_saver(saver ? saver : &BackgroundSaver::shared())
        , m_makeContent(std::move(makeContent))
        , m_settle(std::move(settle))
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

    /* The file's content as it is now, made and settled on the caller's thread. */
    Content content() const { return makeAndSettle(*m_state, data(), m_makeContent, m_settle); }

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
        const auto build = [state, makeContent = m_makeContent, settle = m_settle] {
            Data snapshot;
            {
                const std::lock_guard<std::mutex> lock(state->mutex);
                snapshot = state->data;
                state->saveQueued = false;
            }
            return makeAndSettle(*state, std::move(snapshot), makeContent, settle);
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

    static Content makeAndSettle(State &state, Data made, const ContentMaker &makeContent,
                                 const Settler &settle)
    {
        Content content = makeContent(made);
        if (settle) {
            const std::lock_guard<std::mutex> lock(state.mutex);
            settle(state.data, made);
        }
        return content;
    }

    BackgroundSaver *m_saver;
    ContentMaker m_makeContent;
    Settler m_settle;
    std::shared_ptr<State> m_state;
};

#endif
