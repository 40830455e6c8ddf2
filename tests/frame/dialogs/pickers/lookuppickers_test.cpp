/*
 * Drives the lookup pickers through their modal select form. Each test seeds a list table, queues
 * a callback that inspects or answers the next modal window, then calls the picker and checks the
 * text and code it hands back. The code goes in as "1". It comes back "0" when a row is chosen and
 * stays "1" when nothing is found or the window is cancelled. messages_ collects the message-box
 * texts raised along the way.
 */
#include "frame/dialogs/pickers/lookuppickers.h"

#include "core/sqlfunctions.h"
#include "frame/controls/grids/kxndbgrid.h"
#include "frame/dialogs/pickers/selectform.h"
#include "grid/dbgrid/columns/columntitlex.h"
#include "grid/dbgrid/columns/columnx.h"
#include "tests/frame/dialogs/pickerfixture.h"

namespace kx {
namespace {

class LookupPickerTest : public test::PickerTest {
protected:
    // Inserts one value into list table n. Values holding a quote, such as "O'Brien 办公", come back
    // listed exactly as typed, as the first test shows.
    void AddValue(int n, const QString& value) {
        Exec({QString("INSERT INTO KX_MONEY_TEXT_FIELD%1_TABLE (MONEY_TEXT_FIELD%1) VALUES (%2)")
                  .arg(n)
                  .arg(QuotedStr(value))});
    }
};

TEST_F(LookupPickerTest, PicksAValueContainingTheUntrimmedText) {
    for (const QString value : {"办公用品", "办公 设备", "O'Brien 办公", "差旅费", "A_B", "AxB"})
        AddValue(3, value);
    // typed is the user's text, listed is the rows the form shows in order, and picked is what F3
    // on the first row returns. Blanks are kept, so "办公 " matches only "办公 设备". "_" matches only
    // "A_B", so the underscore is not a wildcard here.
    const struct {
        QString typed;
        QStringList listed;
        QString picked;
    } cases[] = {{"办公", {"O'Brien 办公", "办公 设备", "办公用品"}, "O'Brien 办公"},
                 {"办公 ", {"办公 设备"}, "办公 设备"},
                 {"'B", {"O'Brien 办公"}, "O'Brien 办公"},
                 {"_", {"A_B"}, "A_B"}};
    for (const auto& c : cases) {
        QString text = c.typed;
        QString code = "1";
        auto rows = std::make_shared<QStringList>();
        // The callback runs while the form is modal. rows is shared so the listing outlives the
        // lambda. It copies every row, then rewinds to First so F3 picks the first listed value.
        test::OnNextModal([rows](QWidget* window) {
            auto* form = qobject_cast<TSelectForm*>(window);
            ASSERT_TRUE(form);
            EXPECT_EQ(form->DBGrid->Columns()->GetColumn(0)->Title()->Caption(), "用途");
            for (form->Query_Select->First(); !form->Query_Select->Eof();
                 form->Query_Select->Next())
                *rows << form->Query_Select->Fields()[0]->AsString();
            form->Query_Select->First();
            test::PressKey(form, Qt::Key_F3);
        });
        PickMoneyTextValue3(text, code, "用途");
        EXPECT_EQ(*rows, c.listed) << c.typed.toStdString();
        EXPECT_EQ(text, c.picked);
        EXPECT_EQ(code, "0");
    }
    // No case may raise a message box.
    EXPECT_TRUE(messages_.texts.isEmpty()) << messages_.texts.join('|').toStdString();
}

TEST_F(LookupPickerTest, NothingFoundOrCancelledLeavesTextAndCode) {
    AddValue(1, "办公用品");
    const struct {
        QString typed;
        bool shown;
    } cases[] = {{"x' OR '1'='1", false}, {"没有", false}, {"办公", true}};
    for (const auto& c : cases) {
        // Cleared per case so each expectation sees only its own message.
        messages_.texts.clear();
        QString text = c.typed;
        QString code = "1";
        bool shown = false;
        // The hook is queued only when a window is expected; otherwise shown must stay false.
        if (c.shown)
            test::OnNextModal([&shown](QWidget* window) {
                shown = true;
                test::PressKey(window, Qt::Key_F12);
            });
        PickMoneyTextValue1(text, code, "摘要");
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(messages_.texts,
                  c.shown ? QStringList() : QStringList({"不能找到符合查找条件的摘要"}));
        EXPECT_EQ(text, c.typed);
        EXPECT_EQ(code, "1");
    }
}

TEST_F(LookupPickerTest, EmployeePickersReadTheirOwnList) {
    Exec({"INSERT INTO KX_EMPLOYEE_TEXT_FIELD12_TABLE (EMPLOYEE_TEXT_FIELD12) VALUES ('高级')"});
    QString text = "高", code;
    test::OnNextModal([](QWidget* window) { test::PressKey(window, Qt::Key_Return); });
    PickEmployeeTextValue12(text, code, "职称");
    EXPECT_EQ(text, "高级");
    EXPECT_EQ(code, "0");
}

// On an empty table the function reports a message, returns true and leaves name as it was.
TEST_F(LookupPickerTest, SelectMoneyAccountAnswersFalseOnlyOnOk) {
    QString name = "unchanged", id = "unchanged";
    EXPECT_TRUE(SelectMoneyAccount(name, id));
    EXPECT_EQ(messages_.texts, QStringList({"资金账号数据库中找不到符合查找条件的资金账号资料"}));
    EXPECT_EQ(name, "unchanged");

    // Inserted out of order. The form lists 现金 (ORDER_ID 1) first, so one Next lands on 工商银行 with
    // id 02.
    Exec({"INSERT INTO KX_MONEY_ACCOUNT_TABLE (MONEY_ACCOUNT_ID, MONEY_ACCOUNT_NAME, ORDER_ID) "
          "VALUES ('02', '工商银行', 2)",
          "INSERT INTO KX_MONEY_ACCOUNT_TABLE (MONEY_ACCOUNT_ID, MONEY_ACCOUNT_NAME, ORDER_ID) "
          "VALUES ('01', '现金', 1)"});
    test::OnNextModal([](QWidget* window) {
        auto* form = qobject_cast<TSelectForm*>(window);
        ASSERT_TRUE(form);
        QStringList titles;
        for (int i = 0; i < form->DBGrid->Columns()->Count(); ++i)
            if (form->DBGrid->Columns()->GetColumn(i)->Visible())
                titles << form->DBGrid->Columns()->GetColumn(i)->Title()->Caption();
        EXPECT_EQ(titles.value(0), "资金账号") << "the account id is hidden";
        form->Query_Select->Next();
        test::PressKey(form, Qt::Key_F3);
    });
    EXPECT_FALSE(SelectMoneyAccount(name, id));
    EXPECT_EQ(name, "工商银行");
    EXPECT_EQ(id, "02");

    // Cancelling with F12 also returns true and leaves name untouched.
    test::OnNextModal([](QWidget* window) { test::PressKey(window, Qt::Key_F12); });
    name = id = "unchanged";
    EXPECT_TRUE(SelectMoneyAccount(name, id));
    EXPECT_EQ(name, "unchanged");
}

} // namespace
} // namespace kx
