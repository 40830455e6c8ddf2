// Reads arbitrary bytes as a database file, as the repair reads a damaged
// one: every page through the page reader, then the salvage of two tables,
// one whose root is page 2, with an index whose root is page 3 naming the
// rows it loses, and one whose root is unknown. Nothing may
// crash, hang or read past a buffer, and every row handed on must have
// values.

#include "platform/db/salvage/leafpagereader.h"
#include "platform/db/salvage/tablesalvage.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    kx::db::TLeafPageReader reader(file);
    // Each page from a copy of exactly its usable bytes, so that a read past
    // them is caught.
    const qsizetype usable = reader.UsableSize();
    for (quint32 page = 1; page <= reader.PageCount(); ++page) {
        const qsizetype at = qsizetype(page - 1) * reader.PageSize();
        if (at + usable > bytes.size())
            break;
        const auto exact = std::make_unique<uchar[]>(std::size_t(usable));
        std::memcpy(exact.get(), bytes.constData() + at, std::size_t(usable));
        reader.ReadTreePage(page, kx::db::TLeafPageReader::TReading::Entries, exact.get());
    }
    for (const quint32 page : {0U, reader.PageCount() + 1})
        reader.ReadTreePage(page, kx::db::TLeafPageReader::TReading::Entries);
    reader.FreePages();
    reader.LayoutPages();
    kx::db::TTableSalvage salvage(reader,
                                  {{QStringLiteral("A"),
                                    {"TEXT", "REAL"},
                                    -1,
                                    2,
                                    {{QStringLiteral("A_I"), {QStringLiteral("X")}, 3}}},
                                   {QStringLiteral("B"), {"INTEGER", "TEXT"}, 0, std::nullopt, {}}},
                                  {1});
    salvage.Survey({});
    for (const int table : {0, 1}) {
        salvage.ReadRows(table,
                         [](const kx::db::TStoredRow& row) {
                             if (row.Values.isEmpty() || row.Values.size() > 2)
                                 std::abort();
                             return true;
                         },
                         {});
    }
    salvage.Unplaced({});
    return 0;
}
