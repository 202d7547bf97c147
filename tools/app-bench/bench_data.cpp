// Settings and a messages file of many entries, written through the program's own storage.
#include "bench_data.h"

#include "app_settings.h"
#include "data_paths.h"
#include "log_entry.h"
#include "message_store.h"

namespace app_bench {

movra::LogEntry benchEntry(int index)
{
    movra::LogEntry entry;
    // Entries are 30 s apart from a fixed start: index 2 gets 1790000060.
    entry.ts = 1790000000 + index * 30;
    // Every third index (0, 3, 6 and so on) is outgoing; those swap sender and receiver and carry
    // no quality report.
    entry.outgoing = index % 3 == 0;
    entry.from = entry.outgoing ? QStringLiteral("R1ABC") : QStringLiteral("R2AB");
    entry.to = entry.outgoing ? QStringLiteral("R2AB") : QStringLiteral("R1ABC");
    entry.text = QStringLiteral("MESSAGE %1 TNX FOR THE REPORT 73").arg(index);
    entry.type = QStringLiteral("text");
    entry.band = 1500;
    entry.speed = 3;
    entry.fec = 5;
    entry.has_quality = !entry.outgoing;
    // The report cycles through -5 to 14 dB: index 23 gives -2.
    entry.snr_db = -5.0 + index % 20;
    entry.ser = entry.outgoing ? -1.0 : 0.01;
    // Byte i takes bits 4i to 4i+7 of the index, so each non-negative index gets its own id; index
    // 0x123 gives 23 12 01 00 00 00 00 00.
    for (int i = 0; i < 8; ++i)
        entry.message_id[size_t(i)] = quint8((index >> (i * 4)) & 0xff);
    entry.has_message_id = true;
    return entry;
}

namespace {

// Saved correspondents in the order a station collects them, none alike.
QStringList savedCorrespondents(int count)
{
    QStringList calls;
    calls.reserve(count);
    for (int i = 0; i < count; ++i)
        calls << QStringLiteral("R%1A%2").arg(i % 10).arg(i, 5, 36, QLatin1Char('0')).toUpper();
    return calls;
}

} // namespace

QString strangerCall(int index)
{
    return QStringLiteral("UA%1ZZ").arg(index);
}

bool fillDataFolder(int entryCount, int correspondentCount)
{
    AppSettings settings;
    settings.setCorrespondents(savedCorrespondents(correspondentCount));
    settings.setCallsign(QStringLiteral("R1ABC"));
    settings.setLanguage(QStringLiteral("en"));
    // The journal limit matches the entry count so the store keeps all of them.
    settings.setJournalLimit(entryCount);
    settings.setPttMode(QStringLiteral("vox"));
    settings.setCatLinkMethod(QStringLiteral("none"));
    if (!settings.save())
        return false;
    MessageStore store(messagesFilePath());
    store.setLimit(entryCount);
    for (int i = 0; i < entryCount; ++i)
        store.append(benchEntry(i));
    if (!store.save())
        return false;
    // The window is to find every entry.
    MessageStore written(messagesFilePath());
    written.setLimit(entryCount);
    return written.load() && written.entries().size() == entryCount;
}

} // namespace app_bench
