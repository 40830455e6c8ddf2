#pragma once
// Spoils one page of a database file as a failing disk would, for the tests
// of what the program does with damaged data.

#include <QByteArray>
#include <QList>
#include <QString>

namespace kx::test {

// Overwrites the header of one leaf page of the table or index `name`: the
// leaf under the middle entry of its root, or the root itself when that is
// a leaf. No connection may hold the file open. Returns false when the
// b-tree cannot be found.
bool DamageLeafPage(const QString& databaseFile, const QString& name);

// The pages of the table or index `name` in tree order, as SQLite's page
// statistics list them: kind "root", "internal" (below the root), "leaf"
// or "overflow". No connection may hold the file open.
QList<int> PagesOf(const QString& databaseFile, const QString& name, const QString& kind);

// The first trunk page of the file's free list, as its header gives it; 0
// when the list is empty or the header cannot be read.
int FirstFreeListTrunk(const QString& databaseFile);

// The page size of a sound database file.
int PageSize(const QString& databaseFile);

// Overwrites the page from byte `from` of it with bytes, or with 0xff to
// its end when bytes is empty. No connection may hold the file open.
bool OverwritePage(const QString& databaseFile, int page, qsizetype from,
                   const QByteArray& bytes = {});

// Where the cells of a table leaf among a file's bytes lie: each cell's
// offset in its page, in the order of the page's pointers.
QList<int> CellOffsets(const QByteArray& fileBytes, int page, int pageSize);

// Zeros a table leaf among a file's bytes from the middle of its page on, as
// a write cut off by a power loss leaves it, and gives the row ids of the
// cells that did not lie whole in its first half: the cells lie side by
// side up to the page's end, as rows added in order leave them.
QList<qint64> TearLeaf(QByteArray& fileBytes, int page, int pageSize);

// TearLeaf on the file itself. No connection may hold the file open.
QList<qint64> TearLeafPage(const QString& databaseFile, int page);

// Fills a page among a file's bytes with 0xff from its byte 8 on: a leaf's
// header stays, its cell pointers point past the page.
void SpoilPageBody(QByteArray& fileBytes, int page, int pageSize);

// Gives the record of the cell that pointer `cell` of a table leaf points
// to a serial type that does not exist, and gives the cell's row id. No
// connection may hold the file open.
qint64 SpoilCellHeader(const QString& databaseFile, int page, int cell);

// Tears the table's leaves a fifth, half way and four fifths along its leaf
// list and spoils the record header of the second cell of the leaf a third
// along: gives the row ids of the records lost so, sorted, or none when a
// tear cut no cell. No connection may hold the file open.
QList<qint64> TearLeavesAndSpoilACell(const QString& databaseFile, const QString& table);

} // namespace kx::test
