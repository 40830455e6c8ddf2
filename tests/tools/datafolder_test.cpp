/*
 * Exercises the data-folder tools. CreateDataFolder builds a database from a schema folder's SQL
 * files and copies its templates. PrepareDataFolder picks the folder at start from the alias store
 * and makes the default folder on first start. The test helper TempDataFolder sets up a private
 * folder. HomeScope redirects the XDG configuration and data homes to a temporary directory, so
 * PrepareDataFolder touches nothing of the real user's. The tests that check permissions clear the
 * umask around the call, so the modes they see come from the code itself, and then restore it.
 */
#include "tools/mkdatafolder/datafolder.h"

#include "tests/support/datafolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using kx::test::SchemaDir;
using kx::tools::CreateDataFolder;
using kx::tools::kDatabaseFileName;
using kx::tools::PrepareDataFolder;

// A file that cannot be opened reads as empty, so a missing file compares equal to empty bytes
// instead of failing the read.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fatal ASSERT only returns from this helper, which is why the helper must return void; the
// calling test carries on.
void WriteFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
}

// The list is sorted by name, so lists built from it compare directly with the sorted listing of
// the data folder.
QStringList ShippedTemplates() {
    return QDir(SchemaDir() + "/templates").entryList(QDir::Files, QDir::Name);
}

TEST(CreateDataFolder, MakesTheMissingFoldersAndTheDatabase) {
    QTemporaryDir root;
    const QString data = root.filePath("program/data");
    EXPECT_EQ(CreateDataFolder(SchemaDir(), data), QString());
    EXPECT_TRUE(QFileInfo::exists(QDir(data).filePath(kDatabaseFileName)));
    // The expected order needs the database file name to sort after every template name. A
    // leftover journal file would add an entry and fail the check.
    EXPECT_EQ(QDir(data).entryList(QDir::Files, QDir::Name),
              ShippedTemplates() + QStringList{kDatabaseFileName})
        << "no journal or other file is left beside the database and the templates";
}

// Whatever the user's umask, nobody else on the machine reads the books.
TEST(CreateDataFolder, TheFreshFolderAndItsFilesAreTheUsersAlone) {
    QTemporaryDir root;
    const QString data = root.filePath("program/data");
    // With the mask cleared, any group or other bits that are missing must have been withheld by
    // CreateDataFolder itself.
    const mode_t oldMask = ::umask(0);
    const QString error = CreateDataFolder(SchemaDir(), data);
    ::umask(oldMask);
    ASSERT_EQ(error, QString());
    const auto owner = QFile::ReadOwner | QFile::WriteOwner;
    // The User bits describe the running user's access, so they are masked off and only the owner,
    // group and other bits are compared. The folder must be rwx for the owner and grant nothing to
    // anyone else.
    EXPECT_EQ(QFileInfo(data).permissions() &
                  ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              owner | QFile::ExeOwner);
    // Hidden is included so that a dotfile beside the database would also be counted and checked.
    const QFileInfoList files = QDir(data).entryInfoList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(files.size(), ShippedTemplates().size() + 1);
    for (const QFileInfo& file : files) {
        SCOPED_TRACE(file.fileName().toStdString());
        EXPECT_EQ(file.permissions() & ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser),
                  owner);
    }
}

TEST(CreateDataFolder, CopiesTheShippedTemplatesButKeepsTheUsersOwn) {
    const QStringList shipped = ShippedTemplates();
    // Pins the shipped set, so the test below knows which template it pre-writes.
    ASSERT_EQ(shipped, QStringList({"200700000007", "200700000008", "200700000009", "200700000010",
                                    "200700000019"}));
    QTemporaryDir root;
    const QString data = root.filePath("data");
    ASSERT_TRUE(QDir().mkpath(data));
    // A template already in the folder must survive CreateDataFolder, while the other templates
    // are copied byte for byte.
    WriteFile(QDir(data).filePath(shipped[1]), "the user's own");

    ASSERT_EQ(CreateDataFolder(SchemaDir(), data), QString());
    for (const QString& name : shipped) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray copied = ReadAll(QDir(data).filePath(name));
        if (name == shipped[1])
            EXPECT_EQ(copied, QByteArray("the user's own"));
        else
            EXPECT_TRUE(copied == ReadAll(SchemaDir() + "/templates/" + name));
    }
}

TEST(CreateDataFolder, ASchemaWithoutTemplatesMakesTheDatabaseOnly) {
    QTemporaryDir schema;
    // A schema folder with one SQL file and no templates directory is enough to build a database.
    WriteFile(schema.filePath("01_a.sql"), "CREATE TABLE A (X INTEGER);");
    QTemporaryDir root;
    const QString data = root.filePath("data");
    EXPECT_EQ(CreateDataFolder(schema.path(), data), QString());
    EXPECT_EQ(QDir(data).entryList(QDir::Files), QStringList{kDatabaseFileName});
}

TEST(CreateDataFolder, RefusesAFolderThatHoldsADatabase) {
    QTemporaryDir root;
    const QString data = root.filePath("data");
    ASSERT_EQ(CreateDataFolder(SchemaDir(), data), QString());
    const QString file = QDir(data).filePath(kDatabaseFileName);
    const QByteArray before = ReadAll(file);

    // Running again on a folder that holds a database fails with a message naming that database
    // file, and the file's bytes stay the same.
    const QString error = CreateDataFolder(SchemaDir(), data);
    EXPECT_TRUE(error.contains(file)) << error.toStdString();
    EXPECT_EQ(ReadAll(file), before) << "the existing data stays untouched";
}

TEST(CreateDataFolder, ABrokenSchemaLeavesNoDatabaseBehind) {
    struct Case {
        const char* what;
        QList<std::pair<QString, QByteArray>> files;
        QString errorMentions;
    };
    const Case cases[] = {
        {"bad statement in a later file",
         {{"01_good.sql", "CREATE TABLE A (X INTEGER);"},
          {"02_bad.sql", "CREATE TABLE B (X INTEGER); CREATE TABEL C (X);"}},
         "02_bad.sql"},
        {"unknown collation",
         {{"01_nope.sql", "CREATE TABLE A (X VARCHAR(4) COLLATE NOPE);"}},
         "01_nope.sql"},
        {"no schema files", {{"readme.txt", "nothing here"}}, "no schema files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir schema;
        for (const auto& [name, text] : c.files)
            WriteFile(schema.filePath(name), text);
        QTemporaryDir root;
        const QString data = root.filePath("data");

        const QString error = CreateDataFolder(schema.path(), data);
        // The error names the offending schema file, or says there are no schema files. Either way
        // the data folder holds no file afterwards.
        EXPECT_TRUE(error.contains(c.errorMentions)) << error.toStdString();
        EXPECT_EQ(QDir(data).entryList(QDir::Files), QStringList());

        // This call uses the real schema on the same path, so it only succeeds if the failed run
        // left no database there.
        EXPECT_EQ(CreateDataFolder(SchemaDir(), data), QString())
            << "a failed attempt does not block the next one";
    }
}

TEST(CreateDataFolder, AMissingSchemaFolderIsReported) {
    QTemporaryDir root;
    const QString error = CreateDataFolder(root.filePath("no-such-schema"), root.filePath("data"));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(root.filePath("data/") + kDatabaseFileName));
}

// Reads the path that the alias store holds under the real writable configuration location, which
// is where TempDataFolder points the alias.
QString AliasPath() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QSettings(config + "/kxcashier/aliases.ini", QSettings::IniFormat)
        .value("RUReravezLink/PATH")
        .toString();
}

TEST(TempDataFolder, MakesAPrivateDataFolderAndPointsTheAliasAtIt) {
    const kx::test::TempDataFolder first;
    EXPECT_EQ(AliasPath(), first.Path());
    EXPECT_TRUE(QFileInfo::exists(first.DatabaseFile()));
    EXPECT_EQ(QFileInfo(first.DatabaseFile()).absolutePath(), first.Path());

    // Attachments go into the data folder's parent, so that must be private too.
    const QString parent = QFileInfo(first.Path()).absolutePath();
    // The parent must be a folder of its own, not the shared temporary directory.
    EXPECT_NE(QDir(parent), QDir(QDir::tempPath()));

    const kx::test::TempDataFolder second;
    EXPECT_NE(second.Path(), first.Path());
    EXPECT_EQ(AliasPath(), second.Path()) << "the alias follows the newest folder";
}

TEST(TempDataFolder, FailsLoudlyWithoutASchema) {
    const QTemporaryDir empty;
    // Both the set flag and the value are saved, because qgetenv gives the same empty bytes for an
    // unset variable and an empty one. This lets the end unset the variable again.
    const bool wasSet = qEnvironmentVariableIsSet("KX_SCHEMA_DIR");
    const QByteArray saved = qgetenv("KX_SCHEMA_DIR");
    qputenv("KX_SCHEMA_DIR", QFile::encodeName(empty.path()));
    // An empty schema folder makes the constructor throw std::runtime_error.
    EXPECT_THROW(kx::test::TempDataFolder(), std::runtime_error);
    if (wasSet)
        qputenv("KX_SCHEMA_DIR", saved);
    else
        qunsetenv("KX_SCHEMA_DIR");
}

// The user's configuration and data homes, private to a test.
class HomeScope {
public:
    // home_ is declared after the saved values but is still constructed before the body runs, so
    // its paths are ready for the new XDG values.
    HomeScope() : config_(qgetenv("XDG_CONFIG_HOME")), data_(qgetenv("XDG_DATA_HOME")) {
        qputenv("XDG_CONFIG_HOME", home_.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", home_.filePath("share").toUtf8());
    }
    // Puts back the values seen at construction. The temporary home is deleted after this body,
    // once the variables are restored.
    ~HomeScope() {
        qputenv("XDG_CONFIG_HOME", config_);
        qputenv("XDG_DATA_HOME", data_);
    }
    HomeScope(const HomeScope&) = delete;
    HomeScope& operator=(const HomeScope&) = delete;

    QString Path(const QString& name) const { return home_.filePath(name); }
    QString DefaultData() const { return Path("share/kxcashier/data"); }
    void PointAliasAt(const QString& folder) const {
        QDir().mkpath(Path("config/kxcashier"));
        // Writes the alias store by hand in INI form, so a test can set the alias before
        // PrepareDataFolder runs.
        WriteFile(Path("config/kxcashier/aliases.ini"), "[RUReravezLink]\nPATH=" + folder.toUtf8());
    }
    QString AliasFolder() const {
        return QSettings(Path("config/kxcashier/aliases.ini"), QSettings::IniFormat)
            .value("RUReravezLink/PATH")
            .toString();
    }

private:
    QByteArray config_;
    QByteArray data_;
    QTemporaryDir home_;
};

bool HasDatabase(const QString& folder) {
    return QFileInfo::exists(QDir(folder).filePath(kDatabaseFileName));
}

TEST(PrepareDataFolder, FirstStartMakesTheDefaultFolderAndPointsTheAliasAtIt) {
    const HomeScope home;
    EXPECT_EQ(PrepareDataFolder(SchemaDir()), QString());
    EXPECT_TRUE(HasDatabase(home.DefaultData()));
    EXPECT_EQ(home.AliasFolder(), home.DefaultData());
    const QByteArray made = ReadAll(QDir(home.DefaultData()).filePath(kDatabaseFileName));
    // A second start with a database present must not rebuild it, so the bytes match the first
    // start's.
    EXPECT_EQ(PrepareDataFolder(SchemaDir()), QString());
    EXPECT_EQ(ReadAll(QDir(home.DefaultData()).filePath(kDatabaseFileName)), made)
        << "the next start leaves the books alone";
}

// Whatever the user's umask, the alias store the first start makes, which
// tells where the books are, is the user's alone; its later writes keep it
// so.
TEST(PrepareDataFolder, TheFirstStartsAliasStoreIsTheUsersAlone) {
    const HomeScope home;
    const mode_t oldMask = ::umask(0);
    const QString error = PrepareDataFolder(SchemaDir());
    ::umask(oldMask);
    ASSERT_EQ(error, QString());
    const QFile::Permissions users = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    // The configuration folder and aliases.ini are both checked with the User bits masked, as
    // above: rwx for the owner on the folder and rw for the owner on the file.
    EXPECT_EQ(QFileInfo(home.Path("config/kxcashier")).permissions() & ~users,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(QFileInfo(home.Path("config/kxcashier/aliases.ini")).permissions() & ~users,
              QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(home.AliasFolder(), home.DefaultData());
}

// The alias decides, never the default folder: an empty folder it names gets
// its books; one that is not there (a stick not plugged in) is left for the
// program to report.
TEST(PrepareDataFolder, TheAliasFolderGetsBooksOnlyWhenItIsThere) {
    const struct {
        const char* folder;
        bool present;
    } cases[] = {{"stick/books", true}, {"stick/unplugged", false}};
    // Each case gets a fresh home. The unplugged folder is never created, so the alias names a
    // path that does not exist.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const HomeScope home;
        const QString folder = home.Path(c.folder);
        if (c.present) {
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        home.PointAliasAt(folder);
        // There is no error in either case. A present, empty folder gets a database, a missing one
        // stays missing, the default folder is never made and the alias is unchanged.
        EXPECT_EQ(PrepareDataFolder(SchemaDir()), QString());
        EXPECT_EQ(HasDatabase(folder), c.present);
        EXPECT_FALSE(QFileInfo::exists(folder) && !c.present) << "nothing made in its place";
        EXPECT_FALSE(QFileInfo::exists(home.DefaultData()));
        EXPECT_EQ(home.AliasFolder(), folder);
    }
}

TEST(PrepareDataFolder, AFolderThatCannotBeMadeIsSaidInTheProgramsWords) {
    const HomeScope home;
    // A file named share, sitting where the data home should be, makes the default folder
    // impossible to create.
    WriteFile(home.Path("share"), "a file where the data home should be");
    const QString error = PrepareDataFolder(SchemaDir());
    // The message starts with the program's own prefix, then the folder path, then an opening
    // full-width parenthesis.
    EXPECT_TRUE(error.startsWith("不能建立数据文件夹：" + home.DefaultData() + "（"))
        << error.toStdString();
    EXPECT_EQ(home.AliasFolder(), QString()) << "the alias is not pointed at nothing";
}

} // namespace
