#include "frame/controls/input/kxedit.h"

#include "core/appstate.h"
#include "frame/controls/input/kxcombobox.h"
#include "frame/controls/input/kxmedit.h"
#include "frame/controls/windowcontrols.h"
#include "tests/frame/controlsfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <functional>

namespace kx {
namespace {

using test::FocusOn;

QColor Background(const QWidget* widget) {
    return widget->palette().color(QPalette::Base);
}

class EditControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&form_);
        edit_ = new TKXEdit(&form_);
        combo_ = new TKXComboBox(&form_);
        masked_ = new TKXMEdit(&form_);
        other_ = new QLineEdit(&form_);
        for (QWidget* w : std::initializer_list<QWidget*>{edit_, combo_, masked_, other_})
            layout->addWidget(w);
        ASSERT_TRUE(test::ShowActive(form_));
        FocusOn(other_);
        savedIme_ = AppImeName;
    }
    void TearDown() override { AppImeName = savedIme_; }

    // Types into the widget as a user does, starting with the caret at the
    // end and nothing selected.
    void Type(QWidget* widget, const QString& keys) {
        FocusOn(widget);
        if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            line->deselect();
            line->end(false);
        }
        test::TypeText(widget, keys);
    }

    test::MessageTextRecorder messages_;
    QWidget form_;
    TKXEdit* edit_;
    TKXComboBox* combo_;
    TKXMEdit* masked_;
    QLineEdit* other_;
    QString savedIme_;
};

TEST_F(EditControlsTest, FocusColourComesAndGoes) {
    edit_->SetColor(0x123456);
    edit_->SetColorOnFocus(0xF8F7C7);
    FocusOn(edit_);
    EXPECT_EQ(Background(edit_), QColor(0xC7, 0xF7, 0xF8));
    FocusOn(other_);
    EXPECT_EQ(Background(edit_), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(edit_->Color(), 0x123456u);

    edit_->SetFocusColorChange(false);
    FocusOn(edit_);
    EXPECT_EQ(edit_->Color(), 0x123456u);
    FocusOn(other_);
    EXPECT_EQ(edit_->Color(), 0x123456u);
}

TEST_F(EditControlsTest, FocusColourStartsAquaAndAlwaysAppliesToTheMaskedEdit) {
    masked_->SetColor(ui::clWhite);
    EXPECT_EQ(masked_->ColorOnFocus(), ui::clAqua);
    FocusOn(masked_);
    EXPECT_EQ(Background(masked_), QColor(0, 255, 255));
    FocusOn(other_);
    EXPECT_EQ(masked_->Color(), ui::clWhite);
}

// What a user's typing leaves in a box of each edit type, the length cap
// its entry sets (0 when the box sets none), and how many times it told her
// what it refused or cut: a refused key refuses the run it ends, and the box
// keeps what it held before the run.
struct TypedCase {
    const char* what;
    bool combo;
    TEditTypes type;
    int presetMax;
    const char* keys;
    const char* text;
    int maxLength;
    int told;
};

const TypedCase kTypedCases[] = {
    {"integer: one sign, digits up to 11, the cut said once", false, etInteger, 0, "12-34567890123",
     "12-34567890", 11, 1},
    {"integer: a letter refuses the run", false, etInteger, 0, "12a3", "", 0, 1},
    {"integer: a second sign refuses the run", false, etInteger, 0, "-12-3#", "", 11, 1},
    {"decimal: commas kept as typed", false, etFloat, 0, "1,235.5", "1,235.5", 16, 0},
    {"decimal: a second point refuses the run", false, etFloat, 0, "1,235.5.,", "", 16, 1},
    {"date: ten characters, the cut said once", false, etDate, 30, "2000/08/0899", "2000/08/08", 10,
     1},
    {"date: a letter refuses the run", false, etDate, 30, "2000/08/08x9", "", 10, 1},
    {"full-width figures are taken as ASCII ones", false, etFloat, 0, "１２，３４５．６",
     "12,345.6", 16, 0},
    {"text takes any key", false, etString, 0, "a1:#中", "a1:#中", 0, 0},
    {"text keeps full-width figures", false, etString, 0, "１２", "１２", 0, 0},
    {"time takes any key", false, etTime, 0, "a1:#中", "a1:#中", 0, 0},
    {"telephone takes any key", false, etPhone, 0, "a1:#中", "a1:#中", 0, 0},
    {"combo box filters its edit part", true, etFloat, 0, "12.5", "12.5", 16, 0},
    {"combo box refuses the run in its edit part", true, etFloat, 0, "1a2.5x.", "", 16, 1},
};

TEST_F(EditControlsTest, TypingFollowsTheEditType) {
    // A fresh box for each case: an entry's length cap stays with the box.
    const auto typeInto = [this](auto* box, const TypedCase& c) {
        form_.layout()->addWidget(box);
        box->SetEditType(c.type);
        box->SetMaxLength(c.presetMax);
        box->SetCaption("金额");
        messages_.texts.clear();
        Type(box, QString::fromUtf8(c.keys));
        QApplication::processEvents();
        EXPECT_EQ(ControlText(box), QString::fromUtf8(c.text));
        EXPECT_EQ(box->MaxLength(), c.maxLength);
        EXPECT_EQ(messages_.texts.size(), c.told) << messages_.texts.join(u'|').toStdString();
        for (const QString& text : std::as_const(messages_.texts))
            EXPECT_TRUE(text.startsWith("金额是错误的数据：")) << text.toStdString();
        delete box;
    };
    for (const TypedCase& c : kTypedCases) {
        SCOPED_TRACE(c.what);
        if (c.combo)
            typeInto(new TKXComboBox(&form_), c);
        else
            typeInto(new TKXEdit(&form_), c);
    }
}

// A key that would replace the whole text is judged as the text it makes:
// a letter is refused by the box's name and the number stays, selected, so
// that the next key typed replaces it.
TEST_F(EditControlsTest, WholeTextSelectedTakesOnlyWhatStartsANumber) {
    edit_->SetEditType(etInteger);
    edit_->SetCaption("序号");
    edit_->setText("123");
    FocusOn(edit_);
    edit_->selectAll();
    QTest::keyClicks(edit_, "ab");
    QApplication::processEvents();
    EXPECT_EQ(edit_->text(), "123");
    EXPECT_EQ(edit_->selectedText(), "123");
    EXPECT_EQ(messages_.texts, QStringList({"序号是错误的数据：不能输入“a”"}));
    test::TypeText(edit_, "７");
    EXPECT_EQ(edit_->text(), "7");
}

// Keys typed faster than a refusal is shown reach the box queued behind the
// refused key. The run is refused whole: the box goes back to what it held
// when it took the focus or its text was last selected whole, with that
// text selected, and the user is told once; what is typed after the
// message starts a new run.
TEST_F(EditControlsTest, ARefusedKeyRefusesTheRunQueuedBehindIt) {
    const struct {
        const char* held;
        bool heldSelected; // else the caret stands after it
        const char* keys;
        const char* refusal;
    } cases[] = {
        {"5", true, "1e3", "不能输入“e”"},    {"5", true, "12a", "不能输入“a”"},
        {"5", true, "1 000", "不能输入空格"}, {"", false, "1ee3", "不能输入“e”"},
        {"7", false, "12e4", "不能输入“e”"},  {"7", false, "1.2.3", "只能有一个小数点"},
    };
    edit_->SetEditType(etFloat);
    edit_->SetCaption("借入金额");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        edit_->setText(c.held);
        FocusOn(other_);
        FocusOn(edit_);
        if (!c.heldSelected) {
            edit_->deselect();
            edit_->end(false);
        }
        messages_.texts.clear();
        for (const QChar key : QString::fromUtf8(c.keys)) {
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                QCoreApplication::postEvent(
                    edit_, new QKeyEvent(type, Qt::Key_unknown, Qt::NoModifier, QString(key)));
        }
        // The keys are handled first, the message comes after them.
        QApplication::processEvents();
        EXPECT_EQ(edit_->text(), c.held);
        EXPECT_EQ(edit_->selectedText(), c.held);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !messages_.texts.isEmpty(); }));
        EXPECT_EQ(messages_.texts, QStringList{"借入金额是错误的数据：" + QString(c.refusal)});
        test::TypeText(edit_, "9");
        EXPECT_EQ(edit_->text(), "9");
    }
}

// No key typed while the refusal shows goes into the box: such keys belong
// to the run the message refuses.
TEST_F(EditControlsTest, KeysTypedWhileTheRefusalShowsAreNotTaken) {
    edit_->SetEditType(etFloat);
    edit_->SetCaption("借入金额");
    edit_->setText("5");
    FocusOn(edit_);
    QStringList shown;
    const ui::MessageSink recorder = ui::SetMessageSink([&](const ui::MessageRequest& request) {
        shown << request.text;
        // The message's own event loop hands on what she types meanwhile.
        for (const char* key : {"4", "5", "\b"})
            QCoreApplication::postEvent(
                edit_, new QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key));
        QApplication::processEvents();
        return true;
    });
    const auto restore = qScopeGuard([&] { ui::SetMessageSink(recorder); });
    test::TypeText(edit_, "1e3");
    QApplication::processEvents();
    EXPECT_EQ(shown, QStringList{"借入金额是错误的数据：不能输入“e”"});
    EXPECT_EQ(edit_->text(), "5");
    EXPECT_EQ(edit_->selectedText(), "5");
}

// Whatever reaches a number box without a typed key, a paste by menu or
// keys or an input method's text, is judged whole: full-width figures are
// taken as ASCII ones, anything else is refused by the box's name once the
// box shows again what it held.
TEST_F(EditControlsTest, PastedAndCommittedTextIsJudgedAsTyping) {
    const auto paste = [](QLineEdit* line, const QString& text) {
        QApplication::clipboard()->setText(text);
        line->paste();
    };
    const auto pasteByKeys = [](QLineEdit* line, const QString& text) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    };
    const auto commit = [](QLineEdit* line, const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(line, &event);
    };
    const struct {
        std::function<void(QLineEdit*, const QString&)> put;
        const char* before;
        const char* putIn;
        const char* after;
        const char* refusal;
    } cases[] = {
        {paste, "", "１２３", "123", ""},
        {paste, "9", "１，２３４．５", "91,234.5", ""},
        {paste, "12", "1e3", "12", "不能输入“e”"},
        {paste, "12", "a", "12", "不能输入“a”"},
        {paste, "1.5", ".5", "1.5", "只能有一个小数点"},
        {pasteByKeys, "", "－１２", "-12", ""},
        {pasteByKeys, "7", "12a", "7", "不能输入“a”"},
        {commit, "", "１２", "12", ""},
        {commit, "3", "元", "3", "不能输入“元”"},
    };
    edit_->SetEditType(etFloat);
    edit_->SetCaption("借入金额");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.putIn);
        edit_->setText(c.before);
        FocusOn(edit_);
        edit_->deselect();
        edit_->end(false);
        messages_.texts.clear();
        c.put(edit_, QString::fromUtf8(c.putIn));
        EXPECT_EQ(edit_->text(), QString::fromUtf8(c.after));
        // The refusal comes once the box shows its old text again.
        EXPECT_EQ(messages_.texts, QStringList());
        QApplication::processEvents();
        EXPECT_EQ(messages_.texts,
                  *c.refusal ? QStringList{"借入金额是错误的数据：" + QString::fromUtf8(c.refusal)}
                             : QStringList());
    }
    // A text box keeps what is pasted as it is.
    edit_->SetEditType(etString);
    edit_->clear();
    messages_.texts.clear();
    paste(edit_, "１e3");
    QApplication::processEvents();
    EXPECT_EQ(edit_->text(), "１e3");
    EXPECT_EQ(messages_.texts, QStringList());
}

TEST_F(EditControlsTest, LengthCountsCodePage936Bytes) {
    edit_->SetMaxLength(5);
    Type(edit_, "中文字");
    EXPECT_EQ(edit_->text(), "中文");
    Type(edit_, "ab");
    EXPECT_EQ(edit_->text(), "中文a");

    combo_->SetMaxLength(3);
    Type(combo_, "a中文");
    EXPECT_EQ(combo_->Text(), "a中");
}

// Pasted text is cut where the limit falls, never inside a character, and
// what fits of it stays.
TEST_F(EditControlsTest, PastedTextIsCutAtTheByteLimit) {
    const struct {
        int limit;
        const char* before;
        QString pasted;
        const char* after;
    } cases[] = {{255, "", QString(10000, u'x'), nullptr},
                 {5, "a", "中文字", "a中文"},
                 {3, "ab", "中文", "ab"},
                 {5, "ab", "1中2", "ab1中"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        edit_->SetMaxLength(c.limit);
        edit_->setText(c.before);
        FocusOn(edit_);
        edit_->end(false);
        QApplication::clipboard()->setText(c.pasted);
        edit_->paste();
        EXPECT_EQ(edit_->text(), c.after ? QString(c.after) : QString(c.limit, u'x'));
    }
}

TEST_F(EditControlsTest, DropDownListShowsTheItemOfATextOrNone) {
    combo_->SetStyle(csDropDownList);
    combo_->addItems({"并且", "或者"});
    combo_->SetText("或者");
    EXPECT_EQ(combo_->currentIndex(), 1);
    combo_->SetText("其他");
    EXPECT_EQ(combo_->currentIndex(), -1);
}

TEST_F(EditControlsTest, TextBoxesTakeTheLastInputMethodNumberBoxesNone) {
    AppImeName = "拼音";
    edit_->SetImeName("五笔");
    FocusOn(edit_);
    EXPECT_EQ(edit_->ImeName(), "拼音");
    EXPECT_TRUE(edit_->testAttribute(Qt::WA_InputMethodEnabled));
    FocusOn(other_);
    // Leaving the box leaves the program's name as it was.
    EXPECT_EQ(AppImeName, "拼音");

    combo_->SetEditType(etInteger);
    combo_->SetImeName("五笔");
    FocusOn(combo_);
    EXPECT_EQ(combo_->ImeName(), "");
    EXPECT_FALSE(combo_->testAttribute(Qt::WA_InputMethodEnabled));

    FocusOn(masked_);
    EXPECT_EQ(masked_->ImeName(), "拼音");
}

TEST_F(EditControlsTest, EnterAndExitEventsFollowTheFocus) {
    QStringList seen;
    edit_->OnEnter = [&](QObject*) { seen << "enter"; };
    edit_->OnExit = [&](QObject*) { seen << "exit"; };
    FocusOn(edit_);
    FocusOn(other_);
    EXPECT_EQ(seen, QStringList({"enter", "exit"}));
}

TEST_F(EditControlsTest, MaskedEditKeepsTheMaskSyntax) {
    masked_->SetEditMask("0000-00-00;1;_");
    FocusOn(masked_);
    masked_->home(false);
    test::TypeText(masked_, "20000808");
    EXPECT_EQ(masked_->Text(), "2000-08-08");
}

} // namespace
} // namespace kx
