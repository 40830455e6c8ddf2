#pragma once
// A user's rights rows in SYS_RIGHT_TABLE, read and written in one place with
// every value bound: a user number or a program's name never becomes SQL text.

#include <QString>

namespace kx {

// A window's rights, one flag each; Found is set when the user has a rights
// row for the program.
struct TRights {
    bool Add = false;
    bool Edit = false;
    bool Delete = false;
    bool Browse = false;
    bool Print = false;
    bool Verify = false;
    bool Currency = false;
    bool Found = false;
};

// What looking up a program's rights met: the program group or the program
// may be missing from the catalogue.
enum class TRightsLookup { Read, NoGroup, NoProgram };

// The user's rights to the program of the group; all false without a row.
TRightsLookup ReadProgramRights(const QString& databaseName, const QString& groupName,
                                const QString& programName, const QString& userId, TRights& rights);

// One right (index 0 to 6, as RightColumnName) of the row the ids name, as
// stored; empty without a row or value. Throws for any other index.
QString ReadRight(const QString& databaseName, const QString& userId, const QString& groupId,
                  const QString& programId, int index);
// Sets one right, adding the row when the user has none for the program.
void WriteRight(const QString& databaseName, const QString& userId, const QString& groupId,
                const QString& programId, int index, const QString& value);

} // namespace kx
