#pragma once
// A modify statement read for its parts when it has the plain shape the
// windows write: "update T set C = :C, ... where K = :OLD_K and ...". A
// save can then leave out the assignments of columns that keep their
// value: the stored row is the same, and the indexes over those columns
// are not rewritten.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kx::db {

class TModifyStatement {
public:
    // Empty for any other shape: such a statement runs as written.
    static std::optional<TModifyStatement> Read(const QString& text);

    const QString& Table() const { return table_; }
    // The columns set, each to the parameter of its own name.
    const QStringList& Assigned() const { return assigned_; }
    // The columns the row is found by, each compared with its value as read.
    const QStringList& Compared() const { return compared_; }
    // The statement with the assignments whose flag is set, as written.
    QString Text(const std::vector<bool>& kept) const;

private:
    QString table_;
    QString head_;
    QStringList assignments_;
    QStringList assigned_;
    QString where_;
    QStringList compared_;
};

} // namespace kx::db
