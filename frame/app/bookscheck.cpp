#include "frame/app/bookscheck.h"

#include "platform/ui/application.h"

#include <QMetaObject>

#include <chrono>

namespace kx {

TBooksCheck::TBooksCheck(QString file) : file_(std::move(file)), check_(file_) {
    running_ = std::async(std::launch::async, [this] {
        if (const std::optional<db::TFileCheck> check = check_.Run())
            QMetaObject::invokeMethod(
                this, [this, found = *check] { Answer(found); }, Qt::QueuedConnection);
    });
}

TBooksCheck::~TBooksCheck() {
    constexpr auto kBetweenStops = std::chrono::milliseconds(10);
    do
        check_.Stop();
    while (running_.wait_for(kBetweenStops) != std::future_status::ready);
}

void TBooksCheck::Answer(const db::TFileCheck& check) {
    damaged_ =
        check.Fault == db::TFileFault::Damaged || check.Fault == db::TFileFault::NotADatabase;
    // Called from the event loop: nothing may escape to it.
    if (damaged_ && OnDamaged)
        ui::Guarded(OnDamaged);
}

} // namespace kx
