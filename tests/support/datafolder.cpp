#include "tests/support/datafolder.h"

#include "platform/sys/files.h"
#include "tools/mkdatafolder/datafolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <map>
#include <memory>
#include <stdexcept>

namespace kx::test {
namespace {

void Fail(const QString& reason) {
    throw std::runtime_error(("TempDataFolder: " + reason).toStdString());
}

void WriteAlias(const QString& dataFolder) {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QSettings aliases(config + "/kxcashier/aliases.ini", QSettings::IniFormat);
    aliases.setValue("RUReravezLink/PATH", dataFolder);
    aliases.sync();
    if (aliases.status() != QSettings::NoError)
        Fail("cannot write " + aliases.fileName());
}

// A data folder made from the schema once in this process: running the
// schema is most of what a test's fresh folder costs under the sanitizers,
// and a copy of the files it made is what it would make again.
QString MadeFolder(const QString& schemaDir) {
    static std::map<QString, std::unique_ptr<QTemporaryDir>> made;
    if (const auto found = made.find(schemaDir); found != made.end())
        return found->second->filePath("data");
    auto root = std::make_unique<QTemporaryDir>();
    if (!root->isValid())
        Fail(root->errorString());
    const QString error = tools::CreateDataFolder(schemaDir, root->filePath("data"));
    if (!error.isEmpty())
        Fail(error);
    return made.emplace(schemaDir, std::move(root)).first->second->filePath("data");
}

} // namespace

QString SchemaDir() {
    return qEnvironmentVariable("KX_SCHEMA_DIR", QStringLiteral(KX_SOURCE_SCHEMA_DIR));
}

TempDataFolder::TempDataFolder() {
    if (!root_.isValid())
        Fail(root_.errorString());
    const QString made = MadeFolder(SchemaDir());
    // The copy's files keep their modes; the folder takes the made one's.
    if (!sys::CopyFolder(made, Path()) ||
        !QFile::setPermissions(Path(), QFileInfo(made).permissions()))
        Fail("cannot copy " + made + " to " + Path());
    WriteAlias(Path());
}

QString TempDataFolder::Path() const {
    return root_.filePath("data");
}

QString TempDataFolder::DatabaseFile() const {
    return QDir(Path()).filePath(tools::kDatabaseFileName);
}

} // namespace kx::test
