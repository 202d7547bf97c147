// One short-lived thread per export; its finished signal brings the outcome back, and the
// connection dies with the receiver, so a closed window is never called.
#include "background_file_write.h"

#include "data_file_io.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

std::atomic<int> g_inFlight{0};

struct Outcome
{
    bool ok = false;
    QString error;
};

} // namespace

void replaceFileInBackground(QObject *receiver, const QString &path, const QByteArray &content,
                             FileWriteDone done)
{
    auto outcome = std::make_shared<Outcome>();
    QThread *writer = QThread::create([outcome, path, content] {
        outcome->ok = secure_config::replaceFileAtomically(path, content, &outcome->error);
    });
    QObject::connect(writer, &QThread::finished, receiver,
                     [outcome, done = std::move(done)] { done(outcome->ok, outcome->error); });
    QObject::connect(writer, &QThread::finished, writer, &QObject::deleteLater);
    QObject::connect(writer, &QObject::destroyed, [] { --g_inFlight; });
    ++g_inFlight;
    writer->start();
}

int backgroundFileWritesInFlight()
{
    return g_inFlight.load();
}
