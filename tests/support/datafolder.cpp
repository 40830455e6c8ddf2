#include "tests/support/datafolder.h"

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

// The folder's files, with their modes, into a new folder of the same mode.
void CopyFolder(const QString& from, const QString& to) {
    if (!QDir().mkpath(to) || !QFile::setPermissions(to, QFileInfo(from).permissions()))
        Fail("cannot create " + to);
    const QDir source(from);
    for (const QString& name : source.entryList(QDir::Files | QDir::Hidden)) {
        if (!QFile::copy(source.filePath(name), QDir(to).filePath(name)))
            Fail("cannot copy " + source.filePath(name) + " to " + to);
    }
}

} // namespace

QString SchemaDir() {
    return qEnvironmentVariable("KX_SCHEMA_DIR", QStringLiteral(KX_SOURCE_SCHEMA_DIR));
}

TempDataFolder::TempDataFolder() {
    if (!root_.isValid())
        Fail(root_.errorString());
    CopyFolder(MadeFolder(SchemaDir()), Path());
    WriteAlias(Path());
}

QString TempDataFolder::Path() const {
    return root_.filePath("data");
}

QString TempDataFolder::DatabaseFile() const {
    return QDir(Path()).filePath(tools::kDatabaseFileName);
}

} // namespace kx::test
