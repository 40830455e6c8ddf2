/*
 * A query over one whole table: it asks for a live result without parameter checking, and setting
 * the name rewrites its SQL to select every column of that table.
 */
#include "platform/db/database/table.h"

#include "platform/db/database/tablemaintenance.h"

namespace kx::db {

TTable::TTable(QObject* owner) : TQuery(owner) {
    SetRequestLive(true);
    SetParamCheck(false);
}

void TTable::SetTableName(const QString& name) {
    tableName_ = name;
    SQL().SetLines({QStringLiteral("SELECT * FROM ") + name});
}

QString TTable::TableType() const {
    return QString::fromLatin1(kTableType);
}

} // namespace kx::db

#include "moc_table.cpp"
