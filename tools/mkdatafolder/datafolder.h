#pragma once
// Makes a fresh data folder from the shipped schema: the database file with
// every table and its first rows, and the default print templates. Used by
// the launcher, the run command and tests; the program itself never creates
// tables.

#include <QString>

namespace kx::tools {

inline constexpr const char* kDatabaseFileName = "RUReravezDataBase.sqlite";

// Runs every *.sql file of schemaDir, in name order, inside one transaction
// into <dataDir>/RUReravezDataBase.sqlite. Refuses to touch an existing
// database file. Then copies every file of <schemaDir>/templates into
// dataDir, leaving a file of the same name that is already there. Returns
// an empty string on success, else the reason.
QString CreateDataFolder(const QString& schemaDir, const QString& dataDir);

// Before the program starts: the data folder the alias "RUReravezLink" names
// gets a fresh database when it has none. Without the alias (the first
// start) that is the default folder, $XDG_DATA_HOME/kxcashier/data, and the
// alias is pointed at it. A folder the alias names that is not there (a
// stick not plugged in) is left for the program to report; nothing is made
// in its place. Returns an empty string on success, else the reason, in the
// program's words.
QString PrepareDataFolder(const QString& schemaDir);

} // namespace kx::tools
