#include "frame/admin/backup/backupfolder.h"

#include "frame/dialogs/pickers/diropenform.h"
#include "frame/dialogs/pickers/opendirdialog.h"
#include "platform/sys/configstore.h"
#include "tests/frame/controlsfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

namespace kx {
namespace {

const QString kName = QStringLiteral("RUReravezData");

// Picks the folder in the next folder picker, or cancels it.
void PickInNextDialog(const QString& folder) {
    test::OnNextModal([folder](QWidget* dialog) {
        auto* form = qobject_cast<TDirOpenForm*>(dialog);
        if (folder.isEmpty()) {
            form->CancelButton->click();
            return;
        }
        form->SelectFolder(folder);
        form->SureButton->click();
    });
}

class BackupFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(root_.path()).mkpath("backup"));
        backup_ = root_.path() + "/backup";
        ASSERT_TRUE(sys::DeleteSettingsValue(kName));
    }

    QString Stored() { return sys::ReadSettingsValue(kName).value_or("?"); }

    QTemporaryDir root_;
    QString backup_;
    test::MessageTextRecorder messages_;
};

TEST_F(BackupFolderTest, FolderPickerShowsThePathAndGoesUp) {
    TOpenDirDialog dialog;
    dialog.DialogType = Save;
    test::OnNextModal([this](QWidget* shown) {
        auto* form = qobject_cast<TDirOpenForm*>(shown);
        EXPECT_EQ(form->windowTitle(), "选择要存放的目录");
        form->SelectFolder(backup_);
        EXPECT_EQ(form->Edit1->text(), backup_);
        form->UpButton->click();
        EXPECT_EQ(form->Edit1->text(), root_.path());
        form->SureButton->click();
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.GetDirectory(), root_.path() + "/");
}

TEST_F(BackupFolderTest, FolderPickerScrollsToTheSelectedFolder) {
    // More folders than the list shows, the chosen one near the end.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(QDir(backup_).mkdir(QStringLiteral("f%1").arg(i, 2, 10, QChar(u'0'))));
    const QString chosen = backup_ + "/f37";
    TDirOpenForm form;
    QTreeView* list = form.DirectoryList;
    // What the folder list did, in order: each level it loaded, each sort.
    QStringList done;
    QObject::connect(list->model(), &QAbstractItemModel::layoutChanged, [&] { done << "sorted"; });
    QObject::connect(qobject_cast<QFileSystemModel*>(list->model()),
                     &QFileSystemModel::directoryLoaded,
                     [&](const QString& path) { done << path; });
    form.SelectFolder(chosen);
    form.show();
    QStringList levels;
    for (QDir level(backup_);; level.cdUp()) {
        levels << level.absolutePath();
        if (level.isRoot())
            break;
    }
    // Once every level has loaded and then been sorted, the folder is still
    // in view.
    const auto loadedAndSorted = [&] {
        qsizetype lastLoaded = -1;
        for (const QString& level : levels) {
            const qsizetype loaded = done.indexOf(level);
            if (loaded < 0)
                return false;
            lastLoaded = std::max(lastLoaded, loaded);
        }
        return done.indexOf("sorted", lastLoaded) > lastLoaded;
    };
    EXPECT_TRUE(QTest::qWaitFor(loadedAndSorted, 5000)) << done.join(' ').toStdString();
    EXPECT_EQ(list->model()->rowCount(list->currentIndex().parent()), 40);
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));
    EXPECT_EQ(form.Edit1->text(), chosen);

    // Once the user has scrolled, a later sort leaves the list where it is.
    list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    list->model()->sort(0, Qt::DescendingOrder);
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
}

// The documents folder the test run gives the user.
QString Documents() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// Without a stored folder the picker opens on the documents folder, never on
// the folder the program was started in; the list has the keyboard, and
// Enter takes the folder.
TEST_F(BackupFolderTest, AFirstPickerOpensOnTheDocumentsFolderAndEnterTakesIt) {
    ASSERT_TRUE(QFileInfo(Documents()).isDir());
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QDir::rootPath()));
    test::OnNextModal([](QWidget* shown) {
        auto* form = qobject_cast<TDirOpenForm*>(shown);
        EXPECT_EQ(form->Edit1->text(), Documents());
        EXPECT_EQ(QApplication::focusWidget(), form->DirectoryList);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(GetBackupFolder(kName, true), Documents() + "/");
    QDir::setCurrent(started);
    // Remembered only once an archive was written there.
    EXPECT_EQ(Stored(), "");
}

// Without a documents folder the picker opens on the home folder.
TEST_F(BackupFolderTest, WithoutADocumentsFolderThePickerOpensOnTheHomeFolder) {
    const QString aside = Documents() + ".aside";
    ASSERT_TRUE(QDir().rename(Documents(), aside));
    const TDirOpenForm form;
    EXPECT_EQ(form.Edit1->text(), QDir::homePath());
    ASSERT_TRUE(QDir().rename(aside, Documents()));
}

// Asked again, the picker opens on the folder the backups went to, and a
// folder inside it is chosen with the arrow keys alone.
TEST_F(BackupFolderTest, ThePickerOpensOnTheStoredFolderAndTheArrowsChoose) {
    ASSERT_TRUE(QDir(backup_).mkpath("月末"));
    ASSERT_TRUE(sys::WriteSettingsValue(kName, backup_ + "/"));
    messages_.answer = false;
    test::OnNextModal([this](QWidget* shown) {
        auto* form = qobject_cast<TDirOpenForm*>(shown);
        EXPECT_EQ(form->Edit1->text(), backup_);
        QTreeView* list = form->DirectoryList;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        // The folders inside load in the background once it is opened.
        EXPECT_TRUE(QTest::qWaitFor(
            [list] { return list->model()->rowCount(list->currentIndex()) == 1; }, 5000));
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Return})
            QTest::keyClick(QApplication::focusWidget(), key);
    });
    EXPECT_EQ(GetBackupFolder(kName, true), backup_ + "/月末/");
}

// A path typed into 目录名称 is taken with Enter: "~" is the home folder and
// a relative path goes from the folder selected in the list.
TEST_F(BackupFolderTest, ATypedPathIsTakenWithEnter) {
    struct Case {
        QString typed;
        QString taken;
    };
    QTemporaryDir inHome(QDir::homePath() + "/账本XXXXXX");
    ASSERT_TRUE(inHome.isValid());
    const QString homeName = QFileInfo(inHome.path()).fileName();
    ASSERT_TRUE(QDir(backup_).mkpath("月末"));
    const Case cases[] = {
        {root_.path(), root_.path() + "/"},
        {"~/" + homeName, inHome.path() + "/"},
        {"月末/", backup_ + "/月末/"},
    };
    for (const Case& c : cases) {
        TOpenDirDialog dialog;
        dialog.Form()->SelectFolder(backup_);
        test::OnNextModal([&c](QWidget* shown) {
            auto* form = qobject_cast<TDirOpenForm*>(shown);
            QTest::mouseClick(form->Edit1, Qt::LeftButton);
            EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
            QTest::keyClick(form->Edit1, Qt::Key_A, Qt::ControlModifier);
            test::TypeText(form->Edit1, c.typed);
            QTest::keyClick(form->Edit1, Qt::Key_Return);
        });
        ASSERT_TRUE(dialog.Execute()) << c.typed.toStdString();
        EXPECT_EQ(dialog.GetDirectory(), c.taken) << c.typed.toStdString();
    }
}

// Types into whichever box has the keyboard at each key.
void TypeWhereFocused(const QString& text) {
    for (QChar c : text)
        test::TypeText(QApplication::focusWidget(), QString(c));
}

// Typed while the list has the keyboard, a path goes to 目录名称 (a "/" never
// moves the list to the root) and Enter takes it; one that names no folder
// is refused with its cause and the picker stays. Only the folder taken is
// chosen, and none is remembered before an archive was written there.
TEST_F(BackupFolderTest, APathTypedInTheListIsTakenWithEnterAndOnlyItIsKept) {
    QFile file(root_.path() + "/kx.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString gone = root_.path() + "/gone";
    test::OnNextModal([&](QWidget* shown) {
        auto* form = qobject_cast<TDirOpenForm*>(shown);
        ASSERT_EQ(QApplication::focusWidget(), form->DirectoryList);
        const QModelIndex listed = form->DirectoryList->currentIndex();
        for (const QString& wrong : {gone, file.fileName()}) {
            TypeWhereFocused(wrong);
            EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
            EXPECT_EQ(form->Edit1->text(), wrong);
            EXPECT_TRUE(form->DirectoryList->currentIndex() == listed)
                << "the list stays where it was";
            QTest::keyClick(form->Edit1, Qt::Key_Return);
            EXPECT_TRUE(form->isVisible());
            form->DirectoryList->setFocus();
        }
        TypeWhereFocused(backup_);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(GetBackupFolder(kName, true), backup_ + "/");
    EXPECT_EQ(Stored(), "");
    EXPECT_EQ(messages_.texts,
              QStringList({"输入的目录不存在：" + gone + "\n请输入已有的目录，或在目录列表中选择",
                           "输入的路径是文件，不是目录：" + file.fileName()}));
}

// A name the input method commits in the list starts a path as a key does:
// from the folder selected.
TEST_F(BackupFolderTest, ANameCommittedInTheListGoesFromTheSelectedFolder) {
    ASSERT_TRUE(QDir(backup_).mkpath("月末"));
    TOpenDirDialog dialog;
    dialog.Form()->SelectFolder(backup_);
    test::OnNextModal([](QWidget* shown) {
        auto* form = qobject_cast<TDirOpenForm*>(shown);
        QInputMethodEvent committed;
        committed.setCommitString("月末");
        QApplication::sendEvent(form->DirectoryList, &committed);
        EXPECT_EQ(form->Edit1->text(), "月末");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.GetDirectory(), backup_ + "/月末/");
}

// What the input method is told by the object that has the keyboard.
QVariant AskedOfTheFocus(Qt::InputMethodQuery asked) {
    QInputMethodQueryEvent query(asked);
    QApplication::sendEvent(QGuiApplication::focusObject(), &query);
    return query.value(asked);
}

void Compose(QWidget* focused, const QString& preedit, const QString& commit = {}) {
    QInputMethodEvent composed(preedit, {});
    composed.setCommitString(commit);
    QApplication::sendEvent(focused, &composed);
}

// Pinyin typed while the list has the keyboard arrives whole in 目录名称:
// the list takes the input method for the box, whose cursor it shows the
// candidates at, and keeps the keyboard until the text is committed, as
// moving it would end the composition. A composition given up shows the
// list's folder again.
TEST_F(BackupFolderTest, PinyinTypedInTheListArrivesWholeInTheBox) {
    ASSERT_TRUE(QDir(backup_).mkpath("备份"));
    TOpenDirDialog dialog;
    dialog.Form()->SelectFolder(backup_);
    test::OnNextModal([&](QWidget* shown) {
        auto* form = qobject_cast<TDirOpenForm*>(shown);
        QTreeView* list = form->DirectoryList;
        ASSERT_EQ(QApplication::focusWidget(), list);
        EXPECT_TRUE(AskedOfTheFocus(Qt::ImEnabled).toBool());
        const QRect cursor =
            AskedOfTheFocus(Qt::ImCursorRectangle).toRect().translated(list->mapTo(form, QPoint()));
        EXPECT_TRUE(form->Edit1->geometry().contains(cursor.center()))
            << cursor.x() << "," << cursor.y() << " is not in the box";

        Compose(list, "b");
        Compose(list, "");
        EXPECT_EQ(form->Edit1->text(), backup_);
        EXPECT_EQ(QApplication::focusWidget(), list);
        for (const QString& typed : {"b", "bei", "bei'fen"}) {
            Compose(list, typed);
            EXPECT_EQ(form->Edit1->text(), "");
            EXPECT_EQ(QApplication::focusWidget(), list) << "the composition goes on";
        }
        Compose(list, "", "备份");
        EXPECT_EQ(form->Edit1->text(), "备份");
        EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.GetDirectory(), backup_ + "/备份/");
}

TEST_F(BackupFolderTest, AStoredFolderIsConfirmedOrReplaced) {
    ASSERT_TRUE(sys::WriteSettingsValue(kName, "/old/"));
    messages_.answer = true;
    EXPECT_EQ(GetBackupFolder(kName, true), "/old/");
    EXPECT_EQ(messages_.texts, QStringList({"是否备份文件保存到:\n/old/ ?"}));

    messages_.answer = false;
    PickInNextDialog(backup_);
    EXPECT_EQ(GetBackupFolder(kName, true), backup_ + "/");
    // The backup remembers it once the archive was written there.
    EXPECT_EQ(Stored(), "/old/");
    RememberBackupFolder(kName, backup_ + "/");
    EXPECT_EQ(GetBackupFolder(kName, false), backup_ + "/");
}

TEST_F(BackupFolderTest, WithoutAStoredFolderOneMustBePicked) {
    PickInNextDialog(QString());
    EXPECT_EQ(GetBackupFolder(kName, false), "");
    EXPECT_EQ(messages_.texts, QStringList({"必须选择数据备份保存位置"}));
    EXPECT_EQ(Stored(), "");
}

TEST_F(BackupFolderTest, CheckTakesTheFolderOfTheStoredPath) {
    EXPECT_EQ(CheckBackupFolder(backup_ + "/", false), backup_ + "/");
    EXPECT_EQ(CheckBackupFolder(backup_ + "/kx.bak", false), backup_ + "/");
    // The root is a folder too, not an empty path.
    EXPECT_EQ(CheckBackupFolder("/", false), "/");
    EXPECT_EQ(CheckBackupFolder("/kx.bak", false), "/");
    EXPECT_TRUE(messages_.texts.isEmpty());
}

TEST_F(BackupFolderTest, CheckOfAMissingFolderOffersANewOne) {
    const QString gone = root_.path() + "/gone/";
    EXPECT_EQ(CheckBackupFolder(gone, false), "");
    messages_.answer = false;
    EXPECT_EQ(CheckBackupFolder(gone, true), "");
    messages_.answer = true;
    PickInNextDialog(backup_);
    EXPECT_EQ(CheckBackupFolder(gone, true), backup_ + "/");
    EXPECT_EQ(Stored(), "");
    const QString where = "指定保存数据备份文件的路径是:" + root_.path() + "/gone\n";
    EXPECT_EQ(messages_.texts,
              QStringList({where + "此路径不存在,不能保存数据备份文件",
                           where + "此路径不存在,是否选择新的保存数据备份文件的路径 ?",
                           "没有指定新的保存数据备份文件的路径\n不能备份数据",
                           where + "此路径不存在,是否选择新的保存数据备份文件的路径 ?"}));
}

TEST_F(BackupFolderTest, AnUnreadableStoreIsReported) {
    const QString settings = sys::SettingsFilePath();
    ASSERT_TRUE(QFile::remove(settings) || !QFile::exists(settings));
    ASSERT_TRUE(QDir().mkpath(settings));
    EXPECT_EQ(GetBackupFolder(kName, true), "");
    EXPECT_EQ(messages_.texts, QStringList({"数据备份保存位置读取错误"}));
    QDir(settings).removeRecursively();
}

} // namespace
} // namespace kx
