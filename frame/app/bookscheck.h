#pragma once
// The quick check of the books made beside the GUI thread from the start
// on, so that damage in books that open is found without the start or the
// user waiting for it.

#include "platform/db/database/tablemaintenance.h"

#include <QObject>
#include <QString>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <tuple>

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
    // The file is still the one the check answered for, unchanged since:
    // a repair or a save since then makes its answer old.
    bool FileAsChecked() const;
    // Checks the file anew; only once the check has answered.
    void CheckAgain();

    // Called on the GUI thread each time the check finds the file damaged;
    // a handler set later is not called for an answer already given.
    std::function<void()> OnDamaged;

private:
    // Which file is there and when it was last written.
    using TFileState = std::tuple<quint64, quint64, qint64, qint64, qint64>;
    static std::optional<TFileState> StateOf(const QString& file);

    void Start();
    void Answer(const db::TFileCheck& check, const std::optional<TFileState>& state);

    QString file_;
    std::unique_ptr<db::TCheckBeside> check_;
    std::future<void> running_;
    bool damaged_ = false;
    std::optional<TFileState> checkedState_;
};

} // namespace kx
