// The documents' and pictures' list and edit windows over a fresh data
// folder and a private program folder: files stored, replaced, viewed,
// exported and deleted with their rows, and every failure leaving the rows
// pointing only at files that are there.

#include "staff/attachments/editemployeefileform.h"
#include "staff/attachments/editemployeepictureform.h"
#include "staff/attachments/selectemployeefileform.h"
#include "staff/attachments/selectemployeepictureform.h"

#include "core/appstate.h"
#include "core/sqlfunctions.h"
#include "frame/controls/dataaware/kxdbcomboedit.h"
#include "frame/controls/grids/kxndbgrid.h"
#include "frame/data/kxquery.h"
#include "frame/dialogs/pictures/showpictureform.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "staff/attachments/attachmentactions.h"
#include "staff/attachments/attachmentstore.h"
#include "tests/core/programfixture.h"
#include "tests/support/clippedtexts.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/modal.h"
#include "tests/support/solidpicture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace kx::staff {
namespace {

// Gives each test a reset program state, a fresh data folder, a private program folder and a
// separate folder for source files. The desktop hooks for the open and save dialogs, the two-item
// choice box, URL opening and picture showing are swapped for lambdas that record what they are
// asked and answer from openFiles_, saveFile_ and choice_. The destructor puts the real hooks
// back.
class AttachmentFormsTest : public ::testing::Test {
protected:
    AttachmentFormsTest() {
        // The reset comes first, so the user, date and folder globals set below are not wiped by
        // it.
        test::ResetProgramState();
        // The recorder answers yes to every question until a test sets answer to false to decline
        // one.
        messages_.answer = true;
        AppUserId = QStringLiteral("U01");
        AppUserName = QStringLiteral("张三");
        AppToday = QStringLiteral("2007-03-05");
        AppProgramFolder = program_.path();
        // Ends with '/' because the tests build temporary paths by plain concatenation, as in
        // AppTempFolder + the document's title.
        AppTempFolder = program_.filePath("temp") + '/';
        // Copied before any hook is replaced, so the destructor can restore all of them and the
        // scan test can put back the real picture viewer alone.
        saved_ = AttachmentDesktop();
        // Each call records its filter and hands out the next queued path, front first. An empty
        // queue gives an empty string, which the editors treat as a cancelled dialog: the new row
        // then stays in insert state.
        AttachmentDesktop().AskOpenFile = [this](QWidget*, const QString& filter) {
            filters_ << filter;
            return openFiles_.isEmpty() ? QString() : openFiles_.takeFirst();
        };
        // Records the file name the dialog would offer and always answers saveFile_. That can be
        // an existing file to overwrite or a path inside a folder that does not exist.
        AttachmentDesktop().AskSaveFile = [this](QWidget*, const QString& preset) {
            presets_ << preset;
            return saveFile_;
        };
        // Records the two items and the caption joined by '|'. choice_ picks an item by number:
        // for documents item 1 is export and item 2 is view, and for pictures the order is
        // reversed.
        AttachmentDesktop().AskChoice = [this](const QString& item1, const QString& item2,
                                               const QString& caption) {
            choices_ << item1 + '|' + item2 + '|' + caption;
            return choice_;
        };
        // Only records the local path and reports success, so no real program is started for a
        // viewed document.
        AttachmentDesktop().OpenUrl = [this](const QUrl& url) {
            opened_ << url.toLocalFile();
            return true;
        };
        // Pictures shown go into the same opened_ list as caption|file|type, so a test checks both
        // kinds of viewing in one place.
        AttachmentDesktop().ShowPicture = [this](const QString& caption, const QString& file,
                                                 const QString& type) {
            opened_ << caption + '|' + file + '|' + type;
        };
    }
    ~AttachmentFormsTest() override {
        AttachmentDesktop() = saved_;
        // Flushes objects queued with deleteLater while the restored hooks and folder globals are
        // still in place, before the state is reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Cleared so that no later code stores into this test's temporary folder, which
        // QTemporaryDir deletes when the members are destroyed after this body.
        AppProgramFolder.clear();
        AppTempFolder.clear();
        test::ResetProgramState();
    }

    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    // The path is returned even on failure, so the caller's later content checks report the
    // problem. The QFile closes at scope end, so the bytes are on disk before the path is used.
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = files_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // The format is passed explicitly, so a file's contents do not depend on its name's suffix.
    // This lets a test give a name such as Photo.Jpg to real JPEG data.
    QString Picture(const QString& name, const char* format) {
        QImage image(12, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QString path = files_.filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    // An unreadable or absent file yields the marker text instead of empty bytes, so a missing
    // copy and an empty copy fail differently in a comparison.
    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Gives the first column of the first row as text. The tests fold several columns into one
    // slash-joined string with SQL ||, giving for example "1/" plus the title.
    static QString Value(const QString& sql) { return GetSqlFirstValue(kDatabaseName, sql); }
    // The store keeps each attachment under DataFile, named by its record id with no extension.
    // This uses program_ itself, so the test that moves AppProgramFolder uses its own lambda
    // instead.
    QString Stored(const QString& id) const { return program_.filePath("DataFile/" + id); }

    // The list is created without a parent and owned by the returned pointer. The employee fields
    // are set before show, and the header label checked later joins HeadText and EmployeeName with
    // a space. Waiting for activation lets later clicks and modal dialogs start from this window.
    template <class Form> std::unique_ptr<Form> ShowList(const QString& employee) {
        std::unique_ptr<Form> list(TKXFormEvents::Create<Form>(nullptr));
        list->EmployeeRecordID = employee;
        list->HeadText = QStringLiteral("财务部出纳组");
        list->EmployeeName = QStringLiteral("王五");
        list->show();
        QApplication::setActiveWindow(list.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(list.get()));
        return list;
    }
    // The editor is handed the list's query object itself, so list->Query->State() shows the
    // editor's row state. AddOnShow and EditOnShow are set as opposites, so the editor opens
    // either appending a new row or editing the current one.
    template <class Form>
    std::unique_ptr<Form> ShowEditor(TSelectAttachmentForm* list, const QString& employee,
                                     bool add) {
        std::unique_ptr<Form> editor(TKXFormEvents::Create<Form>(nullptr));
        editor->ListQuery = list->Query;
        editor->Rights = list->Rights;
        editor->EmployeeRecordID = employee;
        editor->HeadText = list->HeadText;
        editor->EmployeeName = list->EmployeeName;
        editor->AddOnShow = add;
        editor->EditOnShow = !add;
        editor->show();
        QApplication::setActiveWindow(editor.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        return editor;
    }
    static void Grab(QWidget* window, const QString& name) {
        // Screenshots go to a kx-screens folder under the system temporary folder for inspection
        // by eye. The check after the save fails if any text in the window is clipped.
        const QString folder = QDir::temp().filePath(QStringLiteral("kx-screens"));
        QDir().mkpath(folder);
        EXPECT_TRUE(window->grab().save(folder + '/' + name + ".png"));
        EXPECT_EQ(test::ClippedTexts(*window), QStringList{}) << name.toStdString();
    }
    // Acts on the modal window the next click opens.
    template <class Dialog, class Action> static void OnModal(Action action) {
        // A zero timer is queued now but runs inside the modal loop that the next click starts. A
        // failed ASSERT there only leaves the lambda.
        QTimer::singleShot(0, [action] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            action(dialog);
        });
    }

    // A fresh database per test; its file size sets the limit in the full-disk test.
    test::OpenDataFolder data_;
    test::MessageRecorder messages_;
    QTemporaryDir program_;
    QTemporaryDir files_;
    TAttachmentDesktop saved_;
    // Paths the open dialog hands out, one per call, front first.
    QStringList openFiles_;
    QString saveFile_;
    int choice_ = 0;
    // The recorders below keep every call in order, so tests compare whole lists or their first
    // and last entries.
    QStringList filters_;
    QStringList presets_;
    QStringList choices_;
    QStringList opened_;
};

// Walks the grid's columns in their display order and skips hidden ones. The result therefore
// shows both which columns the user sees and their order.
template <class Form> QStringList ShownTitles(Form& list) {
    QStringList titles;
    TDBGridColumnsX* columns = list.DBGrid->Columns();
    for (int i = 0; i < columns->Count(); ++i)
        if (columns->GetColumn(i)->Visible())
            titles << columns->GetColumn(i)->Title()->Caption();
    return titles;
}

// The table stores the edit columns before the create columns; the lists
// show them as their field lists give them.
TEST_F(AttachmentFormsTest, TheListsShowTheirColumnsInTheFieldListsOrder) {
    EXPECT_EQ(ShownTitles(*ShowList<TSelectEmployeeFileForm>("E1")),
              QStringList({"文件名称", "备注", "建档人员", "建档日期", "修改人员", "修改日期"}));
    EXPECT_EQ(
        ShownTitles(*ShowList<TSelectEmployeePictureForm>("E1")),
        QStringList({"序号", "图片名称", "备注", "建档人员", "建档日期", "修改人员", "修改日期"}));
}

TEST_F(AttachmentFormsTest, ADocumentIsStoredViewedExportedAndDeletedWithItsRow) {
    auto list = ShowList<TSelectEmployeeFileForm>("E1");
    EXPECT_EQ(list->windowTitle(), "员工电子文档保存浏览窗口");
    EXPECT_EQ(list->LabelHead->text(), "财务部出纳组 王五");
    EXPECT_EQ(list->button_find->text(), "浏览电子文档");
    EXPECT_FALSE(list->Button_Print->isVisible());
    EXPECT_FALSE(list->button_Ok->isVisible());
    EXPECT_EQ(list->size(), QSize(790, 450));
    // On an empty list the edit button shows a message, and the double click that would view adds
    // nothing, so exactly one message is expected.
    list->button_edit->click();
    list->DBGrid->OnDblClick(list->DBGrid);
    EXPECT_EQ(messages_.Texts(), QStringList{"没有员工电子文档资料"})
        << "empty list: view is silent";

    // Queued before the add click because the editor opens modally from that click, and its lambda
    // runs inside that modal loop.
    openFiles_ << Write("合同.txt", "contract");
    OnModal<TEditEmployeeFileForm>([](TEditEmployeeFileForm* editor) {
        EXPECT_EQ(editor->windowTitle(), "员工电子文档保存窗口");
        EXPECT_EQ(editor->ListQuery->State(), db::dsInsert);
        Grab(editor, "employee-file-edit");
        // On a new row the combo's button asks for a file and then stores the copy and the row at
        // once, before save is pressed.
        editor->KXDBComboEdit1->FireButtonClick();
        // The row is stored with its file before the user saves; cancel is
        // no longer offered.
        EXPECT_EQ(Value("SELECT COUNT(*) || '/' || FILE_TITLE_NAME FROM "
                        "KX_EMPLOYEE_MASTER_FILE_TABLE"),
                  "1/合同.txt");
        EXPECT_FALSE(editor->button_cancel->isEnabled());
        EXPECT_EQ(editor->KXDBComboEdit1->text(), "合同.txt");
        editor->button_save->click();
        EXPECT_EQ(editor->ListQuery->State(), db::dsBrowse);
        editor->button_close->click();
    });
    list->button_add->click();
    // One open dialog with an empty filter: documents accept any file type.
    EXPECT_EQ(filters_, QStringList{QString()});
    const QString id = Value("SELECT FILE_RECORD_ID FROM KX_EMPLOYEE_MASTER_FILE_TABLE");
    // Ids are 'F' followed by 12 characters, so a record id names its stored copy.
    EXPECT_TRUE(id.startsWith('F'));
    EXPECT_EQ(id.size(), 13);
    // The first document of an employee gets order 1, and its creator is AppUserName.
    EXPECT_EQ(Value("SELECT EMPLOYEE_RECORD_ID || '/' || FILE_TITLE_NAME || '/' || FILE_ORDER || "
                    "'/' || CREATE_NAME FROM KX_EMPLOYEE_MASTER_FILE_TABLE"),
              "E1/合同.txt/1/张三");
    EXPECT_EQ(Read(Stored(id)), "contract");
    Grab(list.get(), "employee-file-list");

    // View: a copy in the temporary folder opened by the desktop, twice.
    messages_.Clear();
    // Choice 2 is view here. The button and the grid's double click each open a copy named by the
    // title in the temporary folder, so the same path is recorded twice.
    choice_ = 2;
    list->button_find->click();
    list->DBGrid->OnDblClick(list->DBGrid);
    const QString viewing = AppTempFolder + "合同.txt";
    EXPECT_EQ(opened_, (QStringList{viewing, viewing}));
    EXPECT_EQ(Read(viewing), "contract");
    EXPECT_EQ(choices_.first(), "导出电子文档|浏览电子文档|操作选择窗口");

    // Export, over a file that is there.
    choice_ = 1;
    saveFile_ = Write("导出.txt", "old");
    list->button_find->click();
    EXPECT_EQ(presets_, QStringList{"合同.txt"});
    EXPECT_EQ(Read(saveFile_), "contract");
    EXPECT_EQ(messages_.Texts(), QStringList{"电子文档成功导出到：" + saveFile_});

    // A copy removed behind the program's back.
    messages_.Clear();
    // With the stored copy gone, view and export each show the same missing-document message, and
    // nothing is opened or written.
    ASSERT_TRUE(QFile::remove(Stored(id)));
    for (int item : {1, 2}) {
        choice_ = item;
        list->button_find->click();
    }
    EXPECT_EQ(messages_.Texts(),
              (QStringList{"\"合同.txt\"电子文档不存在", "\"合同.txt\"电子文档不存在"}));

    // Deleting: a declined question keeps row and copy; else both go.
    Write("copy", "again");
    // Puts a copy back under the id so the delete test can see whether the file goes with the row.
    ASSERT_TRUE(QFile::copy(files_.filePath("copy"), Stored(id)));
    messages_.answer = false;
    list->button_delete->click();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_EMPLOYEE_MASTER_FILE_TABLE"), "1");
    EXPECT_TRUE(QFileInfo::exists(Stored(id)));
    messages_.answer = true;
    list->button_delete->click();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_EMPLOYEE_MASTER_FILE_TABLE"), "0");
    EXPECT_FALSE(QFileInfo::exists(Stored(id)));
}

TEST_F(AttachmentFormsTest, AFailedCopyKeepsTheEarlierFileOrDropsTheRowItWasMadeFor) {
    auto list = ShowList<TSelectEmployeeFileForm>("E1");
    // Another employee's rows hold the ids of the next seconds: a new row
    // must not share one, or its copy would overwrite theirs.
    const QDateTime now = QDateTime::currentDateTime();
    for (int second = 0; second < 5; ++second) {
        const QString taken = "F" + now.addSecs(second).toString("yyMMddHHmmss");
        ASSERT_TRUE(ExecSqlText(kDatabaseName,
                                "INSERT INTO KX_EMPLOYEE_MASTER_FILE_TABLE (EMPLOYEE_RECORD_ID, "
                                "FILE_RECORD_ID, FILE_TITLE_NAME) VALUES ('E2', " +
                                    QuotedStr(taken) + ", 'theirs.txt')"));
        ASSERT_TRUE(TAttachmentStore().Store(Write("theirs.txt", "theirs"), taken));
    }

    // A new row whose copy fails is taken back.
    openFiles_ << files_.filePath("vanished.txt");
    {
        auto editor = ShowEditor<TEditEmployeeFileForm>(list.get(), "E1", true);
        editor->KXDBComboEdit1->FireButtonClick();
        EXPECT_EQ(messages_.Texts(), QStringList{"电子文档保存过程发生错误"});
        EXPECT_EQ(list->Query->State(), db::dsBrowse);
        EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_EMPLOYEE_MASTER_FILE_TABLE WHERE "
                        "EMPLOYEE_RECORD_ID = 'E1'"),
                  "0");
    }

    // A cancelled file dialog leaves the new row new: nothing is stored
    // before a file is.
    {
        // The open queue is empty at this point, so the dialog counts as cancelled.
        auto editor = ShowEditor<TEditEmployeeFileForm>(list.get(), "E1", true);
        editor->KXDBComboEdit1->FireButtonClick();
        EXPECT_EQ(list->Query->State(), db::dsInsert);
        EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_EMPLOYEE_MASTER_FILE_TABLE WHERE "
                        "EMPLOYEE_RECORD_ID = 'E1'"),
                  "0");
        messages_.Clear();
        // Saving a new row with no file chosen is refused with a message.
        editor->button_save->click();
        EXPECT_EQ(messages_.Texts(), QStringList{"必须选择要保存的电子文档"});
        openFiles_ << Write("简历.doc", "first");
        editor->KXDBComboEdit1->FireButtonClick();
        editor->button_save->click();
        EXPECT_EQ(list->Query->State(), db::dsBrowse);
    }
    const QString id = Value(
        "SELECT FILE_RECORD_ID FROM KX_EMPLOYEE_MASTER_FILE_TABLE WHERE EMPLOYEE_RECORD_ID = 'E1'");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_EMPLOYEE_MASTER_FILE_TABLE WHERE FILE_RECORD_ID = " +
                    QuotedStr(id)),
              "1");
    // The new row's copy holds its own bytes, while the five E2 rows still hold their own.
    EXPECT_EQ(Read(Stored(id)), "first");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_EMPLOYEE_MASTER_FILE_TABLE WHERE "
                    "FILE_TITLE_NAME = 'theirs.txt'"),
              "5");

    // Replacing: the question, then a failed copy keeps row, title and file.
    {
        // In edit mode, choosing a file first asks whether to replace the earlier one. Here the
        // question is accepted, the copy then fails, and the row keeps its title and file while
        // cancel stays open.
        auto editor = ShowEditor<TEditEmployeeFileForm>(list.get(), "E1", false);
        messages_.Clear();
        openFiles_ << files_.filePath("vanished.txt");
        editor->KXDBComboEdit1->FireButtonClick();
        EXPECT_EQ(messages_.Texts(),
                  (QStringList{"以前保存的电子文档\"简历.doc\"将被新选的电子文档替换，是否继续 ?",
                               "电子文档保存过程发生错误"}));
        EXPECT_EQ(editor->KXDBComboEdit1->text(), "简历.doc");
        EXPECT_TRUE(editor->button_cancel->isEnabled());
        editor->button_cancel->click();
        EXPECT_EQ(Read(Stored(id)), "first");

        // A declined question changes nothing; an accepted one replaces.
        messages_.answer = false;
        editor->button_edit->click();
        // Counts open dialogs so far: a declined question must not open another.
        const qsizetype dialogs = filters_.size();
        editor->KXDBComboEdit1->FireButtonClick();
        EXPECT_EQ(filters_.size(), dialogs) << "no file dialog after a declined question";
        messages_.answer = true;
        openFiles_ << Write("简历v2.doc", "second");
        editor->KXDBComboEdit1->FireButtonClick();
        editor->button_save->click();
        // Browsing, the button views or exports; the export fails here.
        choice_ = 1;
        saveFile_ = files_.filePath("no/such/folder/x.doc");
        messages_.Clear();
        editor->KXDBComboEdit1->FireButtonClick();
        EXPECT_EQ(messages_.Texts(), QStringList{"电子文档导出错误"});
    }
    EXPECT_EQ(Value("SELECT FILE_TITLE_NAME FROM KX_EMPLOYEE_MASTER_FILE_TABLE WHERE "
                    "EMPLOYEE_RECORD_ID = 'E1'"),
              "简历v2.doc");
    EXPECT_EQ(Read(Stored(id)), "second");
    // Five E2 copies plus one E1 copy. The replacement went in under the same id, so no old copy
    // is left.
    EXPECT_EQ(QDir(program_.filePath("DataFile")).entryList(QDir::Files).size(), 6);
}

TEST_F(AttachmentFormsTest, PicturesMustBeBitmapsOrJpegsAndOpenInThePictureViewer) {
    auto list = ShowList<TSelectEmployeePictureForm>("E1");
    EXPECT_EQ(list->windowTitle(), "员工图片资料保存浏览窗口");
    EXPECT_EQ(list->button_find->text(), "浏览图片");
    list->DBGrid->OnDblClick(list->DBGrid);
    list->button_edit->click();
    // On an empty picture list both the double click and the edit button show a message, each a
    // different one.
    EXPECT_EQ(messages_.Texts(), (QStringList{"没有保存的图片", "没有员工图片资料"}));

    auto editor = ShowEditor<TEditEmployeePictureForm>(list.get(), "E1", true);
    EXPECT_EQ(editor->windowTitle(), "员工图片保存窗口");
    Grab(editor.get(), "employee-picture-edit");
    messages_.Clear();
    // The PNG is refused by its format and the fake JPEG by its contents. Photo.Jpg, real JPEG
    // data with a mixed-case suffix, is accepted. The first two clicks use up the first two paths.
    openFiles_ << Picture("photo.png", "PNG") << Write("fake.jpg", "text, not a picture")
               << Picture("Photo.Jpg", "JPEG");
    editor->KXDBComboEdit1->FireButtonClick();
    editor->KXDBComboEdit1->FireButtonClick();
    EXPECT_EQ(messages_.Texts(), (QStringList{"图片格式必须是: BMP 、JPG 或 JPEG 格式",
                                              "图片格式必须是: BMP 、JPG 或 JPEG 格式"}));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_EMPLOYEE_MASTER_PICTURE_TABLE"), "0")
        << "no row is stored without its picture";
    EXPECT_EQ(list->Query->State(), db::dsInsert);
    // The picture dialog's filter lists the accepted suffixes, the upper-case JPEG one among them.
    EXPECT_TRUE(filters_.first().contains("*.JPEG"));
    editor->KXDBComboEdit1->FireButtonClick();
    editor->button_save->click();
    const QString id = Value("SELECT PICTURE_RECORD_ID FROM KX_EMPLOYEE_MASTER_PICTURE_TABLE");
    // Picture ids start with 'G', so they never share a stored name with document ids.
    EXPECT_TRUE(id.startsWith('G'));
    EXPECT_EQ(Value("SELECT PICTURE_TITLE_NAME || '/' || PICTURE_ORDER FROM "
                    "KX_EMPLOYEE_MASTER_PICTURE_TABLE"),
              "Photo.Jpg/1");
    EXPECT_TRUE(QFileInfo::exists(Stored(id)));
    // The editor is closed before the list is driven directly.
    editor.reset();

    choice_ = 1;
    list->DBGrid->OnDblClick(list->DBGrid);
    // For pictures choice 1 views: the viewer gets its caption, the temporary copy named by the
    // title, and the title as the type.
    EXPECT_EQ(opened_, QStringList{"图片显示窗口|" + AppTempFolder + "Photo.Jpg|Photo.Jpg"});
    EXPECT_EQ(choices_.last(), "浏览图片|导出图片|操作选择窗口");
    choice_ = 2;
    messages_.Clear();
    saveFile_ = files_.filePath("exported.jpg");
    list->button_find->click();
    EXPECT_EQ(messages_.Texts(), QStringList{"图片文件成功导出到：" + saveFile_});
    EXPECT_EQ(Read(saveFile_), Read(Stored(id)));
    Grab(list.get(), "employee-picture-list");

    // The editor's delete takes the copy along as well.
    editor = ShowEditor<TEditEmployeePictureForm>(list.get(), "E1", false);
    editor->button_cancel->click();
    editor->button_delete->click();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_EMPLOYEE_MASTER_PICTURE_TABLE"), "0");
    EXPECT_FALSE(QFileInfo::exists(Stored(id)));
}

// A disk that fills during the copy: the large blocks fit, the small last
// block does not. The user is told, and neither a short file nor a row
// pointing at one is left.
TEST_F(AttachmentFormsTest, APictureTheDiskCannotHoldLeavesNoRowAndNoShortFile) {
    // The limit is a whole number of 64 KiB blocks, at least three blocks above the database's
    // size, so the database can still grow. For example, a 100 KiB database gives 1 + 4 = 5
    // blocks, that is 327,680 bytes.
    constexpr qint64 kBlock = 64 * 1024;
    // The database keeps working below the limit.
    const qint64 fits = kBlock * (QFileInfo(data_.Folder.DatabaseFile()).size() / kBlock + 4);
    const QString photo = Picture("photo.jpg", "JPEG");
    {
        QFile file(photo);
        ASSERT_TRUE(file.open(QIODevice::Append));
        // Trailing zeros make the picture exactly fits + 1000 bytes, so all but its last 1000
        // bytes lie below the limit of fits + 500.
        file.write(QByteArray(fits + 1000 - file.size(), '\0'));
    }
    auto list = ShowList<TSelectEmployeePictureForm>("E1");
    auto editor = ShowEditor<TEditEmployeePictureForm>(list.get(), "E1", true);
    messages_.Clear();
    openFiles_ << photo;
    {
        // The limit lasts only for this one click and is lifted before the checks below.
        const test::FileSizeLimit full(fits + 500);
        editor->KXDBComboEdit1->FireButtonClick();
    }
    EXPECT_EQ(messages_.Texts(), QStringList{"图片文件保存过程发生错误"});
    EXPECT_EQ(list->Query->State(), db::dsBrowse);
    EXPECT_TRUE(editor->KXDBComboEdit1->text().isEmpty());
    EXPECT_EQ(Value("SELECT COUNT(*) FROM KX_EMPLOYEE_MASTER_PICTURE_TABLE"), "0");
    // The store folder holds nothing afterwards: the partly written copy was removed along with
    // the row.
    EXPECT_EQ(QDir(program_.filePath("DataFile")).entryList(QDir::Files), QStringList());
}

// The disk fills while the open dialog shows: the copy fails, and as
// nothing was stored before the file was chosen, nothing needs room to be
// taken back. One message, no row, no file, for documents and pictures.
TEST_F(AttachmentFormsTest, ADiskThatFillsWhileTheFileIsChosenLeavesNoRowAndNoFile) {
    QString photo = Picture("photo.jpg", "JPEG");
    {
        QFile file(photo);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(QByteArray(20000, '\0'));
    }
    const QString contract = Write("合同.pdf", QByteArray(20000, 'x'));
    std::optional<test::FileSizeLimit> full;
    // Replaces the open dialog hook itself, so the limit of 1000 bytes starts only once the file
    // has been chosen. That is after the click has begun, before any copy is made.
    const auto fillingDisk = [&full](const QString& file) {
        AttachmentDesktop().AskOpenFile = [&full, file](QWidget*, const QString&) {
            full.emplace(1000);
            return file;
        };
    };
    // Counts documents and pictures together as "documents/pictures".
    const auto rows = [] {
        return Value("SELECT (SELECT COUNT(*) FROM KX_EMPLOYEE_MASTER_FILE_TABLE) || '/' || "
                     "(SELECT COUNT(*) FROM KX_EMPLOYEE_MASTER_PICTURE_TABLE)");
    };

    auto files = ShowList<TSelectEmployeeFileForm>("E1");
    {
        auto editor = ShowEditor<TEditEmployeeFileForm>(files.get(), "E1", true);
        messages_.Clear();
        fillingDisk(contract);
        editor->KXDBComboEdit1->FireButtonClick();
        // The limit is lifted right after the click, so the database checks below are not held
        // back by it.
        full.reset();
        EXPECT_EQ(messages_.Texts(), QStringList{"电子文档保存过程发生错误"});
        EXPECT_EQ(files->Query->State(), db::dsBrowse);
    }
    auto pictures = ShowList<TSelectEmployeePictureForm>("E1");
    {
        auto editor = ShowEditor<TEditEmployeePictureForm>(pictures.get(), "E1", true);
        messages_.Clear();
        fillingDisk(photo);
        editor->KXDBComboEdit1->FireButtonClick();
        full.reset();
        EXPECT_EQ(messages_.Texts(), QStringList{"图片文件保存过程发生错误"});
        EXPECT_EQ(pictures->Query->State(), db::dsBrowse);
        EXPECT_TRUE(editor->KXDBComboEdit1->text().isEmpty());
    }
    EXPECT_EQ(rows(), "0/0");
    // Hidden files are listed too, so no leftover temporary copy can escape the check.
    EXPECT_EQ(QDir(program_.filePath("DataFile")).entryList(QDir::Files | QDir::Hidden),
              QStringList());
}

// A page scanned at 600 dpi and a 36-megapixel photograph, both more than
// an image may take whole (128 MB decoded), stored for an employee, open
// from the picture list in the real viewer, scaled down in their own
// proportions.
TEST_F(AttachmentFormsTest, ScansAndPhotographsOfAnySizeOpenFromThePictureList) {
    // The real viewer is put back, so the picture really opens and can be measured.
    AttachmentDesktop().ShowPicture = saved_.ShowPicture;
    const struct {
        const char* name;
        QSize size;
        const char* format;
    } cases[] = {{"合同扫描件.bmp", {4960, 7016}, "BMP"}, {"全家福.jpg", {6000, 6000}, "JPEG"}};
    auto list = ShowList<TSelectEmployeePictureForm>("E1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = files_.filePath(c.name);
        ASSERT_TRUE(test::SaveSolidPicture(path, c.size, Qt::blue, c.format));
        openFiles_ << path;
        {
            auto editor = ShowEditor<TEditEmployeePictureForm>(list.get(), "E1", true);
            editor->KXDBComboEdit1->FireButtonClick();
            editor->button_save->click();
        }
        // After save the list's current row is the new picture, which the find button then shows.
        ASSERT_EQ(list->Query->FieldByName("PICTURE_TITLE_NAME")->AsString(), c.name);
        QSize shown;
        // Catches the viewer once it opens, notes the image's size if it is shown, and closes the
        // viewer so the click can return.
        test::OnNextModal([&](QWidget* window) {
            auto* viewer = qobject_cast<TShowPictureForm*>(window);
            ASSERT_TRUE(viewer);
            EXPECT_EQ(viewer->windowTitle(), "图片显示窗口");
            if (viewer->Image1->isVisible())
                shown = viewer->Image1->size();
            viewer->close();
        });
        choice_ = 1;
        list->button_find->click();
        // No message of any kind may come up while a large picture opens.
        EXPECT_TRUE(messages_.Texts().isEmpty()) << messages_.Texts().join('|').toStdString();
        ASSERT_FALSE(shown.isEmpty());
        // Both sides keep their proportions: 4960/7016 ≈ 0.707 for the scan, 1.0 for the
        // photograph.
        EXPECT_NEAR(double(shown.width()) / shown.height(),
                    double(c.size.width()) / c.size.height(), 0.001);
        // The large source and its temporary copy are removed before the next case writes its own.
        QFile::remove(files_.filePath(c.name));
        QFile::remove(AppTempFolder + c.name);
    }
}

// A data folder somewhere new: its program folder, and the store in it, do
// not exist yet. The first document and picture create every level; a store
// that cannot be made, or a database that refuses the row, leaves no row and
// no copy, and the user can always cancel out.
TEST_F(AttachmentFormsTest, TheStoreIsMadeOnFirstUseAndFailuresLeaveNothing) {
    // Two levels that do not exist yet, with non-ASCII names. The stored lambda reads
    // AppProgramFolder at each call, so it follows the later moves.
    AppProgramFolder = program_.filePath("备份盘/账套");
    const auto stored = [](const QString& id) {
        return QFileInfo(AppProgramFolder + "/DataFile/" + id);
    };
    auto files = ShowList<TSelectEmployeeFileForm>("E1");
    openFiles_ << Write("合同.txt", "contract");
    {
        auto editor = ShowEditor<TEditEmployeeFileForm>(files.get(), "E1", true);
        editor->KXDBComboEdit1->FireButtonClick();
        editor->button_save->click();
        EXPECT_EQ(files->Query->State(), db::dsBrowse);
    }
    // Making the missing folders shows no message at all.
    EXPECT_EQ(messages_.Texts(), QStringList());
    const QString fileId = Value("SELECT FILE_RECORD_ID FROM KX_EMPLOYEE_MASTER_FILE_TABLE");
    EXPECT_EQ(Read(stored(fileId).filePath()), "contract");
    choice_ = 2;
    files->button_find->click();
    EXPECT_EQ(opened_, QStringList{AppTempFolder + "合同.txt"});

    auto pictures = ShowList<TSelectEmployeePictureForm>("E1");
    openFiles_ << Picture("照片.jpg", "JPEG");
    {
        auto editor = ShowEditor<TEditEmployeePictureForm>(pictures.get(), "E1", true);
        editor->KXDBComboEdit1->FireButtonClick();
        editor->button_save->click();
    }
    const QString pictureId =
        Value("SELECT PICTURE_RECORD_ID FROM KX_EMPLOYEE_MASTER_PICTURE_TABLE");
    EXPECT_TRUE(stored(pictureId).isFile());
    choice_ = 1;
    pictures->button_find->click();
    EXPECT_EQ(opened_.last(), "图片显示窗口|" + AppTempFolder + "照片.jpg|照片.jpg");
    const auto rows = [] {
        return Value("SELECT (SELECT COUNT(*) FROM KX_EMPLOYEE_MASTER_FILE_TABLE) || '/' || "
                     "(SELECT COUNT(*) FROM KX_EMPLOYEE_MASTER_PICTURE_TABLE)");
    };
    ASSERT_EQ(rows(), "1/1");

    // A store that cannot be made: the new row goes again.
    AppProgramFolder = program_.filePath("blocked");
    ASSERT_TRUE(QDir().mkpath(AppProgramFolder));
    Write("DataFile", "a file where the folder should be");
    ASSERT_TRUE(QFile::copy(files_.filePath("DataFile"), AppProgramFolder + "/DataFile"));
    messages_.Clear();
    openFiles_ << Write("简历.doc", "cv");
    {
        auto editor = ShowEditor<TEditEmployeeFileForm>(files.get(), "E1", true);
        editor->KXDBComboEdit1->FireButtonClick();
        EXPECT_EQ(files->Query->State(), db::dsBrowse);
    }
    EXPECT_EQ(messages_.Texts(),
              QStringList{"文件夹 " + AppProgramFolder + "/DataFile 建立过程发生错误"});
    EXPECT_EQ(rows(), "1/1");

    // A database that refuses the row, as a read-only data folder does: the
    // copy is made, the row's save fails and takes the copy back, and the
    // user can cancel out.
    AppProgramFolder = program_.filePath("备份盘/账套");
    for (const char* when : {"INSERT", "UPDATE"})
        ASSERT_TRUE(ExecSqlText(kDatabaseName,
                                QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON "
                                               "KX_EMPLOYEE_MASTER_PICTURE_TABLE BEGIN SELECT "
                                               "RAISE(ABORT, 'attempt to write a readonly "
                                               "database'); END")
                                    .arg(when)));
    // The files stored before the attempt: the same list afterwards shows the copy was taken back.
    const QStringList before = QDir(AppProgramFolder + "/DataFile").entryList(QDir::Files);
    openFiles_ << Picture("扫描.bmp", "BMP");
    {
        auto editor = ShowEditor<TEditEmployeePictureForm>(pictures.get(), "E1", true);
        messages_.Clear();
        editor->KXDBComboEdit1->FireButtonClick();
        ASSERT_EQ(messages_.Texts().size(), 1);
        EXPECT_TRUE(messages_.Texts().first().startsWith("数据保存过程发生错误"))
            << messages_.Texts().first().toStdString();
        EXPECT_EQ(editor->KXDBComboEdit1->text(), "");
        EXPECT_EQ(QDir(AppProgramFolder + "/DataFile").entryList(QDir::Files), before);
        // Unlike a failed copy, a refused row leaves the list inserting, so the user leaves with
        // cancel and then close.
        EXPECT_EQ(pictures->Query->State(), db::dsInsert);
        ASSERT_TRUE(editor->button_cancel->isEnabled());
        editor->button_cancel->click();
        EXPECT_EQ(pictures->Query->State(), db::dsBrowse);
        EXPECT_TRUE(editor->button_close->isEnabled());
        editor->button_close->click();
        EXPECT_FALSE(editor->isVisible());
    }
    EXPECT_EQ(rows(), "1/1");
    EXPECT_EQ(QDir(AppProgramFolder + "/DataFile").entryList(QDir::Files), before);
}

} // namespace
} // namespace kx::staff
