#include "tools/mkdatafolder/datafolder.h"

#include "platform/db/database/newdatabase.h"
#include "platform/sys/configstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace kx::tools {
namespace {

const QString kAliasName = QStringLiteral("RUReravezLink");

constexpr QFile::Permissions kPrivateFolder =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kPrivateFile = QFile::ReadOwner | QFile::WriteOwner;

// SQLite would make the file readable by all; made here first, it is the
// user's alone. A stick's file system without modes refuses them, and that
// is no reason to stop.
bool MakePrivateFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    file.setPermissions(kPrivateFile);
    return true;
}

// The shipped templates go beside the database; a file already in the
// folder is the user's and stays as it is.
QString CopyTemplates(const QDir& schema, const QDir& data) {
    const QDir templates(schema.filePath(QStringLiteral("templates")));
    for (const QString& name : templates.entryList(QDir::Files, QDir::Name)) {
        const QString target = data.filePath(name);
        if (QFileInfo::exists(target))
            continue;
        if (!QFile::copy(templates.filePath(name), target))
            return QStringLiteral("cannot copy %1 to %2").arg(templates.filePath(name), target);
        QFile::setPermissions(target, kPrivateFile);
    }
    return {};
}

// The alias store tells where the books are: like them, it is the user's
// alone, though made before the program's own file mask applies. A folder
// or file there already keeps the modes it has.
void MakePrivateAliasStore() {
    const QString folder = sys::ConfigFolder();
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(folder, kPrivateFolder);
    MakePrivateFile(sys::AliasesFilePath());
}

} // namespace

QString CreateDataFolder(const QString& schemaDir, const QString& dataDir) {
    const bool folderIsNew = !QFileInfo::exists(dataDir);
    if (!QDir().mkpath(dataDir))
        return QStringLiteral("cannot create folder %1").arg(dataDir);
    // The books and the log-on passwords are the user's alone. A folder the
    // user made keeps the modes the user gave it.
    if (folderIsNew)
        QFile::setPermissions(dataDir, kPrivateFolder);
    const QString path = QDir(dataDir).filePath(kDatabaseFileName);
    if (QFileInfo::exists(path))
        return QStringLiteral("%1 already exists").arg(path);

    if (!MakePrivateFile(path))
        return QStringLiteral("cannot create %1").arg(path);
    QString error = db::CreateDatabaseFromSchema(schemaDir, path);
    // Without its templates the folder is not finished: the next attempt
    // starts again from the schema.
    if (error.isEmpty())
        error = CopyTemplates(QDir(schemaDir), QDir(dataDir));
    if (!error.isEmpty())
        QFile::remove(path);
    return error;
}

QString PrepareDataFolder(const QString& schemaDir) {
    const bool firstStart = !sys::AliasExists(kAliasName);
    const QString dataDir =
        firstStart ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/kxcashier/data")
                   : sys::AliasPath(kAliasName);
    const bool needsDatabase = !QFileInfo::exists(QDir(dataDir).filePath(kDatabaseFileName));
    if (needsDatabase && (firstStart || QFileInfo(dataDir).isDir())) {
        const QString error = CreateDataFolder(schemaDir, dataDir);
        if (!error.isEmpty())
            return QStringLiteral("不能建立数据文件夹：") + dataDir + QStringLiteral("（") + error +
                   QStringLiteral("）");
    }
    if (firstStart)
        MakePrivateAliasStore();
    if (firstStart && !sys::SetAliasPath(kAliasName, dataDir))
        return QStringLiteral("不能保存数据文件夹的设置：") + sys::AliasesFilePath();
    return {};
}

} // namespace kx::tools
