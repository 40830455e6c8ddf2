// The program speaks Chinese in Qt's own dialogs whatever the system locale:
// this executable runs with LANG=C (see its CMakeLists), prepares the program
// as main() does and opens the dialogs the program opens.

#include "app/program.h"

#include "frame/admin/backup/databackup.h"
#include "frame/dialogs/pickers/dateform.h"
#include "platform/print/printer.h"
#include "tests/support/modal.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDialog>
#include <QDir>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace kx {
namespace {

// The window title and every label's and button's text, without mnemonics.
QStringList VisibleTexts(QWidget* dialog) {
    QStringList texts{dialog->windowTitle()};
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        texts << label->text();
    for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        texts << button->text();
    texts.removeAll(QString());
    for (QString& text : texts)
        text.remove(QLatin1Char('&'));
    return texts;
}

// Opens a modal dialog through `open` and returns its texts as it showed them.
template <typename Open> QStringList TextsOfModal(Open open) {
    QStringList texts;
    test::OnNextModal([&texts](QWidget* dialog) {
        texts = VisibleTexts(dialog);
        qobject_cast<QDialog*>(dialog)->reject();
    });
    open();
    return texts;
}

class ProgramLanguageTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Without this the test could pass on a Chinese desktop alone.
        ASSERT_NE(QLocale::system().language(), QLocale::Chinese);
        PrepareProgram();
    }
};

TEST_F(ProgramLanguageTest, RestoreFileDialogIsChinese) {
    TDataBackup backup(nullptr, nullptr);
    const QStringList texts = TextsOfModal([&] { backup.ChooseRestoreFile(); });
    EXPECT_TRUE(texts.contains("打开")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("查找范围：")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("取消")) << texts.join('|').toStdString();
    EXPECT_FALSE(texts.contains("Cancel"));
    EXPECT_FALSE(texts.contains("Look in:"));
}

TEST_F(ProgramLanguageTest, PrintDialogIsChinese) {
    QPrintDialog dialog(&print::Printer().Device());
    const QStringList texts = TextsOfModal([&] { dialog.exec(); });
    EXPECT_TRUE(texts.contains("打印")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("取消")) << texts.join('|').toStdString();
    EXPECT_FALSE(texts.contains("Options >>"));
    EXPECT_FALSE(texts.contains("Print"));
}

TEST_F(ProgramLanguageTest, EditMenuIsChinese) {
    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << action->text();
    EXPECT_TRUE(texts.join('|').contains("复制")) << texts.join('|').toStdString();
    EXPECT_FALSE(texts.join('|').contains("Copy"));
}

TEST_F(ProgramLanguageTest, DatePickerNamesWeekdaysInChinese) {
    TDateForm picker;
    const QAbstractItemModel* days = picker.Calendar->findChild<QAbstractItemView*>()->model();
    QStringList header;
    for (int column = 0; column < days->columnCount(); ++column)
        header << days->index(0, column).data().toString();
    EXPECT_EQ(header.first(), "周日") << header.join('|').toStdString();
    EXPECT_EQ(header.last(), "周六");
}

// Title bars and task lists show the menu entry's icon, not a generic one.
TEST_F(ProgramLanguageTest, WindowsCarryTheProgramsIcon) {
    EXPECT_EQ(QGuiApplication::desktopFileName(), "kxcashier");
    const QImage icon = QGuiApplication::windowIcon().pixmap(64, 64).toImage();
    ASSERT_EQ(icon.size(), QSize(64, 64));
    EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0) << "the corners stay clear";
    EXPECT_EQ(icon.pixelColor(5, 32).name(), "#0a6aa1");
    EXPECT_EQ(icon.pixelColor(15, 30).name(), "#c0392b");
    EXPECT_EQ(icon.pixelColor(50, 40).name(), "#f2c230");
    QWidget window;
    EXPECT_EQ(window.windowIcon().cacheKey(), QGuiApplication::windowIcon().cacheKey());
}

// A desktop's own dialogs follow the system's language, so none is used.
TEST_F(ProgramLanguageTest, FileDialogsAreQtsOwnWithFoldersAndDatesInChinese) {
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
    EXPECT_EQ(QLocale().name(), "zh_CN");
    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 11), QLocale::LongFormat), "2026年12月11日星期五");
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkdir("账套"));
    QFileSystemModel model;
    model.setRootPath(root.path());
    const QModelIndex folder = model.index(root.filePath("账套"));
    ASSERT_TRUE(folder.isValid());
    EXPECT_EQ(model.type(folder), "文件夹");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "类型");
}

} // namespace
} // namespace kx
