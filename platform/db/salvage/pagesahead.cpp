#include "platform/db/salvage/pagesahead.h"

#include "platform/db/sql/dberrors.h"

#include <chrono>

namespace kx::db {
namespace {

// Pages read ahead at most.
constexpr std::size_t kSlots = 64;
// The reader, once the slots are full, waits until as many are free again:
// woken once for many pages.
constexpr qsizetype kGoOnWith = kSlots / 2;
// While the caller waits for a page, its step runs as often.
constexpr std::chrono::milliseconds kStepEvery{50};

// The rows are kept where they are, none copied.
void KeepCompleteRows(QList<TStoredRow>& rows, QList<qint64>& lost,
                      const std::function<bool(TStoredRow&)>& complete) {
    qsizetype kept = 0;
    for (TStoredRow& row : rows) {
        if (!complete(row)) {
            lost.append(row.RowId);
            continue;
        }
        if (&row != &rows[kept])
            std::swap(row, rows[kept]);
        ++kept;
    }
    rows.resize(kept);
}

} // namespace

void ReadPageAgain(TLeafPageReader& reader, quint32 page, TLeafPageReader::TReading reading,
                   QByteArray* bytes, QList<TStoredRow>& rows, QList<qint64>& lost,
                   const std::function<bool(TStoredRow&)>& complete) {
    std::optional<TTreePage> read =
        bytes ? reader.ReadTreePage(page, reading, *bytes) : reader.ReadTreePage(page, reading);
    if (!read)
        throw EngineError(kErrCannotOpen,
                          QStringLiteral("Page %1 of the file no longer reads").arg(page));
    lost += read->BrokenRows;
    rows = std::move(read->Rows);
    KeepCompleteRows(rows, lost, complete);
}

TPagesAhead::TPagesAhead(std::unique_ptr<TLeafPageReader> reader, QList<quint32> pages,
                         TLeafPageReader::TReading reading,
                         std::function<bool(TStoredRow&)> complete)
    : reader_(std::move(reader)), pages_(std::move(pages)), reading_(reading),
      complete_(std::move(complete)), slots_(kSlots), thread_([this] { Read(); }) {}

TPagesAhead::~TPagesAhead() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    roomFreed_.notify_one();
    thread_.join();
}

void TPagesAhead::Read() {
    try {
        for (qsizetype index = 0; index < pages_.size(); ++index) {
            {
                // A page's slot is free once the page that held it before
                // was given back.
                std::unique_lock lock(mutex_);
                if (index >= done_ + qsizetype(kSlots)) {
                    wakeAt_ = index - qsizetype(kSlots) + 1 + kGoOnWith;
                    roomFreed_.wait(lock, [&] { return stopping_ || done_ >= wakeAt_; });
                    wakeAt_ = 0;
                }
                if (stopping_)
                    return;
            }
            ReadInto(slots_[std::size_t(index) % kSlots], pages_[index]);
            {
                const std::lock_guard lock(mutex_);
                read_ = index + 1;
            }
            pageRead_.notify_one();
        }
    } catch (...) {
        const std::lock_guard lock(mutex_);
        failure_ = std::current_exception();
    }
    pageRead_.notify_one();
}

void TPagesAhead::ReadInto(TSlot& slot, quint32 page) {
    TPage& into = slot.Page;
    // The rows of the page the slot held before keep their room.
    reader_->Recycle(into.Rows);
    into.Lost.clear();
    ReadPageAgain(*reader_, page, reading_, &slot.Bytes, into.Rows, into.Lost, complete_);
}

TPagesAhead::TPage* TPagesAhead::Next(const std::function<void()>& step) {
    std::unique_lock lock(mutex_);
    // The page given before is done with.
    done_ = taken_;
    if (wakeAt_ > 0 && done_ >= wakeAt_) {
        lock.unlock();
        roomFreed_.notify_one();
        lock.lock();
    }
    if (taken_ == pages_.size())
        return nullptr;
    while (read_ <= taken_ && !failure_) {
        if (pageRead_.wait_for(lock, kStepEvery) == std::cv_status::timeout && step) {
            lock.unlock();
            step();
            lock.lock();
        }
    }
    if (read_ <= taken_)
        std::rethrow_exception(failure_);
    return &slots_[std::size_t(taken_++) % kSlots].Page;
}

} // namespace kx::db
