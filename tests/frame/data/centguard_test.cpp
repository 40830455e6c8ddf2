#include "frame/data/centguard.h"

#include "frame/data/kxquery.h"
#include "platform/db/datasets/field.h"
#include "platform/sys/exception.h"
#include "tests/frame/kxqueryfixture.h"

namespace kx {
namespace {

using test::KXQueryTest;

const QString kRefusal = QStringLiteral("借入金额是错误的数据：最多2位小数");

// The records query with its amount in marked as money.
TKXQuery* MoneyRuleQuery(TKXQuery* query) {
    query->FieldsData()[2].Money = true;
    query->SetCheckData({});
    query->OpenQuery();
    return query;
}

QString Refusal(const std::function<void()>& write) {
    try {
        write();
    } catch (const EConvertError& error) {
        return error.Message();
    }
    return {};
}

// Whatever writes a money field, a value below the cent is refused by the
// field's caption and the field keeps what it had; to the cent it is stored
// as a number, as before. A number the rules do not call money is left
// alone.
TEST_F(KXQueryTest, MoneyFieldRefusesAValueBelowTheCent) {
    TKXQuery* query = MoneyRuleQuery(MoneyQuery());
    query->AppendRecord();
    query->FieldByName("MONEY_DATE")->SetAsString("2007-03-05");
    db::TField* in = query->FieldByName("MONEY_INTO_NUMBER");
    const struct {
        std::function<void()> write;
        const char* what;
    } writes[] = {
        {[&] { in->SetText("1.005"); }, "text"},
        {[&] { in->SetAsFloat(1.005); }, "number"},
        {[&] { in->SetValue(-0.001); }, "value"},
    };
    for (const auto& w : writes) {
        EXPECT_EQ(Refusal(w.write), kRefusal) << w.what;
        EXPECT_TRUE(in->IsNull()) << w.what;
    }
    in->SetText("1.01");
    EXPECT_EQ(Refusal([&] { in->SetText("2.345"); }), kRefusal);
    EXPECT_EQ(in->AsString(), "1.01");
    query->FieldByName("MONEY_OUT_NUMBER")->SetText("0.125");
    query->PostRecord();
    EXPECT_TRUE(query->Saved);
    EXPECT_EQ(Value("SELECT typeof(MONEY_INTO_NUMBER)||' '||MONEY_INTO_NUMBER||' '||"
                    "MONEY_OUT_NUMBER FROM KX_INTO_OUT_MONEY_TABLE"),
              "real 1.01 0.125");
}

// A text written to a money field, as a grid cell or a paste writes it, is
// read by the amount reader as a box reads it: grouped and full-width
// figures are an amount; any other text is refused by the field's caption
// with its reason and the field keeps what it had; an empty text empties it.
TEST_F(KXQueryTest, MoneyFieldReadsATextAsAnAmount) {
    TKXQuery* query = MoneyRuleQuery(MoneyQuery());
    query->AppendRecord();
    db::TField* in = query->FieldByName("MONEY_INTO_NUMBER");
    const struct {
        QString text, refusal, kept;
    } cases[] = {
        {"1,234.50", {}, "1234.5"},
        {"－１２．３", {}, "-12.3"},
        {"1e3", "借入金额是错误的数据：不能输入“e”", "-12.3"},
        {"12,5", "借入金额是错误的数据：逗号只能用于整数部分的三位分节", "-12.3"},
        {"+7", "借入金额是错误的数据：不能输入“+”", "-12.3"},
        {"", {}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Refusal([&] { in->SetText(c.text); }), c.refusal) << c.text.toStdString();
        EXPECT_EQ(in->AsString(), c.kept) << c.text.toStdString();
    }
}

// A row stored before the rule keeps its amount when it is edited in its
// other fields (the before-post handlers write the amounts back as they
// are), and takes no new value below the cent.
TEST_F(KXQueryTest, MoneyFieldKeepsAStoredValueBelowTheCent) {
    AddMoneyRecord("1", "200703000001", "001", 1.005, "未审核");
    TKXQuery* query = MoneyRuleQuery(MoneyQuery());
    query->EditRecord();
    db::TField* in = query->FieldByName("MONEY_INTO_NUMBER");
    in->SetAsFloat(in->AsFloat());
    EXPECT_EQ(Refusal([&] { in->SetText("1.015"); }), kRefusal);
    query->FieldByName("MONEY_TEXT_NOTE")->SetAsString("房租");
    query->PostRecord();
    EXPECT_EQ(Value("SELECT MONEY_INTO_NUMBER||' '||MONEY_TEXT_NOTE FROM KX_INTO_OUT_MONEY_TABLE"),
              "1.005 房租");
}

// Guarding a field again, as every open does, neither stacks the rule nor
// loses the field's own handler; unguarded, the field takes any value and
// its own handler still runs.
TEST_F(KXQueryTest, GuardingAgainKeepsOneRuleAndTheFieldsOwnHandler) {
    TKXQuery* query = MoneyQuery();
    query->OpenQuery();
    query->AppendRecord();
    db::TField* in = query->FieldByName("MONEY_INTO_NUMBER");
    int ownCalls = 0;
    in->OnValidate = [&](db::TField*) { ++ownCalls; };
    GuardCents(*in, true);
    GuardCents(*in, true);
    EXPECT_EQ(Refusal([&] { in->SetText("1.005"); }), kRefusal);
    EXPECT_EQ(ownCalls, 0);
    in->SetText("1.5");
    EXPECT_EQ(ownCalls, 1);
    GuardCents(*in, false);
    in->SetText("1.005");
    EXPECT_EQ(ownCalls, 2);
    EXPECT_EQ(in->AsString(), "1.005");
    // Unguarded, a text the amount reader refuses is the field's to read.
    in->SetText("1e3");
    EXPECT_EQ(in->AsString(), "1000");
}

} // namespace
} // namespace kx
