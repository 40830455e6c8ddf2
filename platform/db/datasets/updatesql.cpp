/*
 * Picks one of the three statement lists by update kind; the writable overload casts away const
 * from the read-only one's result.
 */
#include "platform/db/datasets/updatesql.h"

namespace kx::db {

TSqlLines& TUpdateSQL::SQL(TUpdateKind kind) {
    return const_cast<TSqlLines&>(std::as_const(*this).SQL(kind));
}

const TSqlLines& TUpdateSQL::SQL(TUpdateKind kind) const {
    switch (kind) {
    case ukInsert:
        return insertSQL_;
    case ukDelete:
        return deleteSQL_;
    // Any kind other than insert or delete gets the modify statements.
    default:
        return modifySQL_;
    }
}

} // namespace kx::db

#include "moc_updatesql.cpp"
