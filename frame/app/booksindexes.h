#pragma once
// The books' indexes brought to the shape the program ships, at the start:
// books made by an earlier version keep the indexes they were made with,
// and the statements that read them are written for the indexes as shipped.

#include <functional>

namespace kx {

namespace db {
class TDatabase;
} // namespace db

// When the books' indexes differ from the built-in schema's, makes them so
// in one transaction beside the GUI thread while the busy window moves;
// its "停止" closes the window at once and leaves them as they were, for
// the next start to do; the call returns once the rollback is over. A failure
// says why in one message and leaves the file as it was; books whose data
// folder takes no writes are left as they are, since the start says so
// itself. beforeEachStatement runs on the upgrade's own thread.
void BringBooksIndexesToSchema(db::TDatabase& database,
                               const std::function<void()>& beforeEachStatement = {});

} // namespace kx
