#include "frame/app/bookscheck.h"

#include "platform/ui/application.h"

#include <QFile>
#include <QMetaObject>

#include <sys/stat.h>

#include <chrono>

namespace kx {

TBooksCheck::TBooksCheck(QString file) : file_(std::move(file)) {
    Start();
}

TBooksCheck::~TBooksCheck() {
    constexpr auto kBetweenStops = std::chrono::milliseconds(10);
    do
        check_->Stop();
    while (running_.wait_for(kBetweenStops) != std::future_status::ready);
}

void TBooksCheck::Start() {
    check_ = std::make_unique<db::TCheckBeside>(file_);
    running_ = std::async(std::launch::async, [this] {
        const std::optional<db::TFileCheck> check = check_->Run();
        // Taken once the check has answered without a save meanwhile:
        // a later change makes the answer old.
        const std::optional<TFileState> state = StateOf(file_);
        if (check)
            QMetaObject::invokeMethod(
                this, [this, found = *check, state] { Answer(found, state); },
                Qt::QueuedConnection);
    });
}

std::optional<TBooksCheck::TFileState> TBooksCheck::StateOf(const QString& file) {
    // Looked at without opening the file: closing a handle of it would drop
    // the locks this process's connections hold on it.
    struct stat status {};
    if (::stat(QFile::encodeName(file).constData(), &status) != 0)
        return std::nullopt;
    return TFileState(status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec,
                      status.st_mtim.tv_nsec);
}

bool TBooksCheck::FileAsChecked() const {
    return checkedState_ && StateOf(file_) == checkedState_;
}

void TBooksCheck::CheckAgain() {
    // Once it has answered, the check's thread has nothing left to do.
    running_.wait();
    damaged_ = false;
    checkedState_.reset();
    Start();
}

void TBooksCheck::Answer(const db::TFileCheck& check, const std::optional<TFileState>& state) {
    checkedState_ = state;
    damaged_ =
        check.Fault == db::TFileFault::Damaged || check.Fault == db::TFileFault::NotADatabase;
    // Called from the event loop: nothing may escape to it.
    if (damaged_ && OnDamaged)
        ui::Guarded(OnDamaged);
}

} // namespace kx
