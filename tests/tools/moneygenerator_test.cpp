#include "tools/mkdatafolder/datafolder.h"
#include "tools/moneygen/moneygenerator.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kx::tools {
namespace {

// A data folder without its database file is told, and the handle the
// failed open gave back is closed (the leak check would tell otherwise).
TEST(MoneyGenerator, AMissingDatabaseIsToldAndNothingIsMade) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QString::fromLatin1(kDatabaseFileName));
    EXPECT_FALSE(GenerateMoneyRecords(file, {}).isEmpty());
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
} // namespace kx::tools
