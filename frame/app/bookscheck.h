#pragma once
// The quick check of the books made beside the GUI thread from the start
// on, so that damage in books that open is found without the start or the
// user waiting for it.

#include "platform/db/database/tablemaintenance.h"

#include <QObject>
#include <QString>

#include <functional>
#include <future>

namespace kx {

class TBooksCheck : public QObject {
    Q_OBJECT
public:
    // Begins the check of the database file at once.
    explicit TBooksCheck(QString file);
    // Stops the check and waits for its thread.
    ~TBooksCheck() override;
    TBooksCheck(const TBooksCheck&) = delete;
    TBooksCheck& operator=(const TBooksCheck&) = delete;

    const QString& FileName() const { return file_; }
    // The check has found the file damaged (told on the GUI thread).
    bool Damaged() const { return damaged_; }

    // Called on the GUI thread when the check finds the file damaged, once;
    // a handler set later is not called for it.
    std::function<void()> OnDamaged;

private:
    void Answer(const db::TFileCheck& check);

    QString file_;
    db::TCheckBeside check_;
    std::future<void> running_;
    bool damaged_ = false;
};

} // namespace kx
