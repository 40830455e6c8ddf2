#pragma once
// Reads a table's leaf pages on a thread of its own, ahead of the caller
// who writes their rows: the reading and the writing each take a
// processor. The caller takes the pages in the order given, each whole.

#include "platform/db/salvage/leafpagereader.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kx::db {

// Reads again a page that read before: into rows, in their order, its rows
// that complete takes; to lost, the ids of those it refused or that did not
// read. The page's bytes go to bytes, or, when none are given, stay with the
// reader. Raises where the page no longer reads, as when the file can no
// longer be read, rather than lose its rows unseen.
void ReadPageAgain(TLeafPageReader& reader, quint32 page, TLeafPageReader::TReading reading,
                   QByteArray* bytes, QList<TStoredRow>& rows, QList<qint64>& lost,
                   const std::function<bool(TStoredRow&)>& complete);

class TPagesAhead {
public:
    // A page as read: its rows that complete takes, and the ids of those
    // that did not read or that it refused.
    struct TPage {
        QList<TStoredRow> Rows;
        QList<qint64> Lost;
    };

    // Reads pages with reader, which no one else uses meanwhile; complete
    // runs on the reading thread.
    TPagesAhead(std::unique_ptr<TLeafPageReader> reader, QList<quint32> pages,
                TLeafPageReader::TReading reading, std::function<bool(TStoredRow&)> complete);
    // Stops the reading, if not done.
    ~TPagesAhead();
    TPagesAhead(const TPagesAhead&) = delete;
    TPagesAhead& operator=(const TPagesAhead&) = delete;

    // The next page, once read: the page given before is done with. nullptr
    // after the last page. step runs while the caller waits; what it raises,
    // or what stopped the reading (a page that no longer reads among it),
    // comes out.
    TPage* Next(const std::function<void()>& step);

private:
    // A page's room: the page's bytes, which rows read as fields point
    // into, and what was read from them.
    struct TSlot {
        QByteArray Bytes;
        TPage Page;
    };

    void Read();
    void ReadInto(TSlot& slot, quint32 page);

    std::unique_ptr<TLeafPageReader> reader_;
    const QList<quint32> pages_;
    const TLeafPageReader::TReading reading_;
    const std::function<bool(TStoredRow&)> complete_;
    std::vector<TSlot> slots_;
    // Pages read, taken and given back; the slot of a page is its index
    // modulo the slots. The caller holds the page last taken until it asks
    // for the next.
    std::mutex mutex_;
    std::condition_variable pageRead_;
    std::condition_variable roomFreed_;
    qsizetype read_ = 0;
    qsizetype taken_ = 0;
    qsizetype done_ = 0;
    // While the reader waits for room: the pages given back it waits for.
    qsizetype wakeAt_ = 0;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

} // namespace kx::db
