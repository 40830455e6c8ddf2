/*
 * Exercises the field objects of queries over a table with one column of each type. It checks how
 * a field takes its type, size and alignment from a declared column or from computed values. It
 * checks how values given to typed setters read back as AsString, edit Text and DisplayText, and
 * how bad text and out-of-range values are refused. It also covers null, money amounts, old
 * values, large values, event handlers, and read access while browsing and while editing. Each
 * FieldTest starts on one row already in edit mode; PersistentFieldTest attaches hand-made fields
 * to an employee query, including a lookup into a department query and a calculated label.
 */
#include "platform/db/datasets/field.h"

#include "platform/db/datasets/fieldtypes.h"
#include "platform/db/datasets/variants.h"
#include "tests/platform/db/dbfixture.h"

#include <functional>
#include <tuple>

namespace kx::db::test {
namespace {

class FieldTest : public DbTest {
protected:
    // The row has only ID set, so every other column starts null. The query is left in edit mode,
    // so a test can call setters at once, and Post writes them to that single row.
    void SetUp() override {
        // NAME is declared six wide in a CP936 collation: the type test reads 6 back as Size, and
        // the long-text test accepts three Chinese characters but refuses four.
        Exec({"CREATE TABLE KX_TYPES_TABLE (ID INTEGER PRIMARY KEY, NAME VARCHAR(6) COLLATE "
              "CP936, AMOUNT REAL, COUNTER INTEGER, SMALL SMALLINT, FLAG BOOLEAN, DAY DATE, "
              "STAMP DATETIME, CLOCK TIME, NOTE MEMO, PICTURE BLOB)",
              "INSERT INTO KX_TYPES_TABLE (ID) VALUES (1)"});
        // NewQuery's default asks for a live result, which Edit and Post need.
        query_ = NewQuery("SELECT * FROM KX_TYPES_TABLE");
        query_->Open();
        query_->Edit();
    }

    // The field is looked up by name on each call, so after a Close and Open the helper returns
    // the field of the current result.
    TField* Field(const char* name) const { return query_->FieldByName(name); }

    // Created through NewQuery, so it belongs to the fixture's owner_ and is never deleted here.
    TQuery* query_ = nullptr;
};

TEST_F(FieldTest, TypesComeFromTheDeclaredColumns) {
    // SMALLINT gets its own ftSmallint type; COUNTER is left out because it has the same declared
    // type as ID.
    const std::pair<const char*, TFieldType> expected[] = {
        {"ID", ftInteger},   {"NAME", ftString},  {"AMOUNT", ftFloat},   {"SMALL", ftSmallint},
        {"FLAG", ftBoolean}, {"DAY", ftDate},     {"STAMP", ftDateTime}, {"CLOCK", ftTime},
        {"NOTE", ftMemo},    {"PICTURE", ftBlob},
    };
    for (const auto& [name, type] : expected) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Field(name)->DataType(), type);
    }
    // VARCHAR(6) gives both the stored size and the display width.
    EXPECT_EQ(Field("NAME")->Size(), 6);
    EXPECT_EQ(Field("NAME")->DisplayWidth(), 6);
    // Numbers are right-justified and text left-justified; a float field accepts a decimal point
    // as input, while an integer field does not.
    EXPECT_EQ(Field("AMOUNT")->Alignment(), taRightJustify);
    EXPECT_EQ(Field("NAME")->Alignment(), taLeftJustify);
    EXPECT_TRUE(Field("AMOUNT")->IsValidChar(u'.'));
    EXPECT_FALSE(Field("COUNTER")->IsValidChar(u'.'));
}

// A column the engine computes takes its type from its values: integers
// that all fit in 32 bits make an integer field, one row's that does not
// (a later row's as well) a 64-bit one, whose values are whole.
TEST_F(FieldTest, ComputedIntegersTakeTheWidthTheirValuesNeed) {
    // The SQL to run, the type expected for N, and N's text on the last row.
    const struct {
        const char* sql;
        TFieldType type;
        const char* last;
    } cases[] = {
        {"SELECT 7 AS N UNION ALL SELECT 2147483647", ftInteger, "2147483647"},
        {"SELECT 7 AS N UNION ALL SELECT NULL UNION ALL SELECT 500000000000057", ftLargeint,
         "500000000000057"},
        {"SELECT -2147483649 AS N", ftLargeint, "-2147483649"},
    };
    for (const auto& c : cases) {
        TQuery* query = NewQuery(c.sql);
        query->Open();
        // Last moves to the final row, so AsString checks the value that is widest or comes after
        // a NULL.
        query->Last();
        EXPECT_EQ(query->FieldByName("N")->DataType(), c.type) << c.sql;
        EXPECT_EQ(query->FieldByName("N")->AsString(), c.last) << c.sql;
    }
}

// One case: a label for the trace, the column, a setter, and the expected AsString, edit Text and
// DisplayText, in that order.
struct TextCase {
    const char* name;
    const char* field;
    std::function<void(TField*)> set;
    const char* asString;
    const char* text;
    const char* displayText;
};

TEST_F(FieldTest, ValuesReadBackInTheTextFormsTheWindowsUse) {
    // Worked results: 0.1 + 0.2 is shown to 15 significant digits as 0.3; 41.6 rounds to 42 in an
    // integer field rather than truncating to 41; a day count from 1899-12-30 reads back as that
    // date; a memo shows "(MEMO)" when it holds text and "(Memo)" when empty; an empty string
    // clears a number.
    const TextCase cases[] = {
        {"float", "AMOUNT", [](TField* f) { f->SetAsFloat(1234.5); }, "1234.5", "1234.5", "1234.5"},
        {"no trailing zero", "AMOUNT", [](TField* f) { f->SetAsFloat(5); }, "5", "5", "5"},
        {"15 significant digits", "AMOUNT", [](TField* f) { f->SetAsFloat(0.1 + 0.2); }, "0.3",
         "0.3", "0.3"},
        {"text with blanks", "AMOUNT", [](TField* f) { f->SetAsString(" 12.5 "); }, "12.5", "12.5",
         "12.5"},
        {"display format decides the text", "AMOUNT",
         [](TField* f) {
             // A display format changes Text and DisplayText, but AsString stays "1234.5".
             f->SetDisplayFormat("#,##0.00");
             f->SetAsFloat(1234.5);
         },
         "1234.5", "1,234.50", "1,234.50"},
        {"edit format for the text", "AMOUNT",
         [](TField* f) {
             f->SetDisplayFormat("#,##0.00");
             // With an edit format set, Text follows the edit format, and DisplayText keeps the
             // display format.
             f->SetEditFormat("0.########");
             f->SetAsFloat(1234.5);
         },
         "1234.5", "1234.5", "1,234.50"},
        {"integer", "COUNTER", [](TField* f) { f->SetAsString("42"); }, "42", "42", "42"},
        {"integer from a float", "COUNTER", [](TField* f) { f->SetAsFloat(41.6); }, "42", "42",
         "42"},
        {"boolean", "FLAG", [](TField* f) { f->SetAsBoolean(true); }, "True", "True", "True"},
        {"boolean text", "FLAG", [](TField* f) { f->SetAsString("f"); }, "False", "False", "False"},
        {"date", "DAY", [](TField* f) { f->SetAsString("2007-3-5"); }, "2007-03-05", "2007-03-05",
         "2007-03-05"},
        {"date display format", "DAY",
         [](TField* f) {
             // The Chinese characters are literals in the format. The format affects only
             // DisplayText, and Text stays in ISO form.
             f->SetDisplayFormat("yyyy年mm月dd日");
             f->SetValue(QDate(2007, 3, 5));
         },
         "2007-03-05", "2007-03-05", "2007年03月05日"},
        {"date serial", "DAY",
         [](TField* f) { f->SetValue(double(QDate(1899, 12, 30).daysTo(QDate(2007, 3, 5)))); },
         "2007-03-05", "2007-03-05", "2007-03-05"},
        {"date and time", "STAMP",
         [](TField* f) { f->SetAsDateTime(QDateTime(QDate(2007, 3, 5), QTime(8, 9, 10))); },
         "2007-03-05 08:09:10", "2007-03-05 08:09:10", "2007-03-05 08:09:10"},
        {"time", "CLOCK", [](TField* f) { f->SetAsString("8:09"); }, "08:09:00", "08:09:00",
         "08:09:00"},
        {"memo", "NOTE", [](TField* f) { f->SetAsString("长文本"); }, "长文本", "(MEMO)", "(MEMO)"},
        {"empty memo", "NOTE", [](TField* f) { f->Clear(); }, "", "(Memo)", "(Memo)"},
        {"blob", "PICTURE", [](TField* f) { f->SetAsBytes("\x01\x02"); }, "\x01\x02", "(BLOB)",
         "(BLOB)"},
        {"empty text", "NAME", [](TField* f) { f->SetAsString(""); }, "", "", ""},
        {"cleared number", "AMOUNT", [](TField* f) { f->SetAsString(""); }, "", "", ""},
    };
    // The fields belong to the single fixture row and persist from case to case.
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        TField* field = Field(c.field);
        // Clearing both formats first keeps a format set by an earlier case from changing a later
        // case's text.
        field->SetDisplayFormat({});
        field->SetEditFormat({});
        c.set(field);
        EXPECT_EQ(field->AsString(), QString::fromUtf8(c.asString));
        EXPECT_EQ(field->Text(), QString::fromUtf8(c.text));
        EXPECT_EQ(field->DisplayText(), QString::fromUtf8(c.displayText));
    }
}

// Rows as the file holds them, shown without an edit in between: the texts
// a list forms for every row straight from the stored values.
TEST_F(FieldTest, StoredValuesShowAsTheirTypesFormThem) {
    // stored is the SQL value list for DAY, AMOUNT and NAME. day is DAY's expected text in both
    // forms, amount is AMOUNT with no format, text is NAME, and formatted is AMOUNT under
    // "#,##0.00".
    struct Case {
        const char* name;
        const char* stored;
        const char* day;
        const char* amount;
        const char* text;
        const char* formatted;
    };
    // Dates that don't exist (2007-02-29, year 0000), text not in the stored form, and 'abc' all
    // show as empty. A time after a date shows only the date. -0.0 shows as "0". Halves round away
    // from zero: 0.005 gives "0.01", and 2.675 gives "2.68" although its double lies just below
    // the half.
    const Case cases[] = {
        {"month end", "'2007-04-30', 1234.5, 'ab'", "2007-04-30", "1234.5", "ab", "1,234.50"},
        {"year end", "'2008-12-31', -1234.5, '张三'", "2008-12-31", "-1234.5", "张三", "-1,234.50"},
        {"leap day", "'2008-02-29', 0.005, ' x '", "2008-02-29", "0.005", " x ", "0.01"},
        {"no leap day", "'2007-02-29', -0.005, ''", "", "-0.005", "", "-0.01"},
        {"first year", "'0001-01-01', 0, NULL", "0001-01-01", "0", "", "0.00"},
        {"year zero", "'0000-01-15', -0.0, NULL", "", "0", "", "0.00"},
        {"not the stored form", "'2007-3-5', 2.675, NULL", "", "2.675", "", "2.68"},
        {"with a time", "'2007-03-05 08:09:10', 1e15, NULL", "2007-03-05", "1E15", "",
         "1,000,000,000,000,000.00"},
        {"integer stored", "'9999-12-31', 42, NULL", "9999-12-31", "42", "", "42.00"},
        {"not a date", "'abc', 'abc', NULL", "", "", "", ""},
        {"empty", "'', '', NULL", "", "", "", ""},
        {"null", "NULL, NULL, NULL", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces the row with the given values.
        Exec({"DELETE FROM KX_TYPES_TABLE",
              QStringLiteral("INSERT INTO KX_TYPES_TABLE (ID, DAY, AMOUNT, NAME) VALUES (1, %1)")
                  .arg(QString::fromUtf8(c.stored))});
        // Reopening drops the fixture's edit, so the fields read the stored row itself rather than
        // an edit buffer.
        query_->Close();
        query_->Open();
        // Clears the format that the previous case set on this line's later step, so the
        // unformatted check sees plain text.
        Field("AMOUNT")->SetDisplayFormat({});
        EXPECT_EQ(Field("DAY")->DisplayText(), QString::fromUtf8(c.day));
        EXPECT_EQ(Field("DAY")->Text(), QString::fromUtf8(c.day));
        EXPECT_EQ(Field("AMOUNT")->DisplayText(), QString::fromUtf8(c.amount));
        EXPECT_EQ(Field("NAME")->DisplayText(), QString::fromUtf8(c.text));
        Field("AMOUNT")->SetDisplayFormat("#,##0.00");
        EXPECT_EQ(Field("AMOUNT")->DisplayText(), QString::fromUtf8(c.formatted));
        // A display format on DAY must leave Text unchanged.
        Field("DAY")->SetDisplayFormat("yyyy年m月d日");
        EXPECT_EQ(Field("DAY")->Text(), QString::fromUtf8(c.day));
        // Resets DAY so the next case's DisplayText is checked without a format.
        Field("DAY")->SetDisplayFormat({});
    }
}

// Each bad text raises EConvertError, and the message quotes the text; "1,234" is refused because
// SetText doesn't accept a group separator. Values that are too large or are not a boolean raise
// EDatabaseError instead.
TEST_F(FieldTest, TextThatDoesNotConvertRaisesAndKeepsTheValue) {
    struct BadText {
        const char* field;
        const char* text;
        const char* message;
    };
    const BadText cases[] = {
        {"AMOUNT", "abc", "'abc' is not a valid floating point value"},
        {"AMOUNT", "1,234", "'1,234' is not a valid floating point value"},
        {"COUNTER", "4.5", "'4.5' is not a valid integer value"},
        {"DAY", "2007/13/45", "'2007/13/45' is not a valid date"},
    };
    // Known values go in first, so the final checks show that each failed SetText left them in
    // place.
    Field("AMOUNT")->SetAsFloat(7);
    Field("COUNTER")->SetAsInteger(7);
    Field("DAY")->SetAsString("2007-01-07");
    for (const BadText& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Field(c.field)->SetText(c.text);
            // Reached only if SetText did not throw.
            FAIL();
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.Message(), QString::fromUtf8(c.message));
        }
    }
    EXPECT_EQ(Field("AMOUNT")->AsFloat(), 7);
    EXPECT_EQ(Field("COUNTER")->AsInteger(), 7);
    EXPECT_EQ(Field("DAY")->AsString(), "2007-01-07");
    // 40000 is past SMALLINT's largest value, 32767.
    EXPECT_THROW(Field("SMALL")->SetAsInteger(40000), EDatabaseError);
    EXPECT_THROW(Field("FLAG")->SetAsString("maybe"), EDatabaseError);
}

// A column never assigned reads as Null, not Empty. An empty string makes the field report null,
// yet the table stores '' for it, as the count after Post shows. COUNTER, never set, stays NULL in
// SQL.
TEST_F(FieldTest, NullIsKeptApartFromEmptyTextAndUnassigned) {
    EXPECT_TRUE(Field("AMOUNT")->IsNull());
    EXPECT_TRUE(VarIsNull(Field("AMOUNT")->Value()));
    EXPECT_FALSE(VarIsEmpty(Field("AMOUNT")->Value()));
    Field("NAME")->SetAsString("");
    Field("AMOUNT")->SetAsFloat(0);
    EXPECT_TRUE(Field("NAME")->IsNull());
    EXPECT_FALSE(Field("AMOUNT")->IsNull());
    query_->Post();
    EXPECT_EQ(Column("SELECT COUNT(*) FROM KX_TYPES_TABLE WHERE NAME = '' AND AMOUNT = 0"),
              QStringList({"1"}));
    EXPECT_EQ(Column("SELECT COUNT(*) FROM KX_TYPES_TABLE WHERE COUNTER IS NULL"),
              QStringList({"1"}));
}

// After Post, SQL comparisons match the stored forms: the boolean equals True, the date equals the
// text '03/05/2007', and the date-time compares above the bare date.
TEST_F(FieldTest, StoredFormsAreWhatSqlCompares) {
    Field("FLAG")->SetAsBoolean(true);
    Field("DAY")->SetAsString("2007-3-5");
    Field("STAMP")->SetAsString("2007-03-05 8:09:10");
    query_->Post();
    EXPECT_EQ(Column("SELECT ID FROM KX_TYPES_TABLE WHERE FLAG = True AND DAY = '03/05/2007' AND "
                     "STAMP > '2007-03-05'"),
              QStringList({"1"}));
}

// An amount column's value is read to the cent by the one rule, whatever
// binary residue or third decimal the column holds, and written back as the
// REAL nearest the cents.
TEST_F(FieldTest, AnAmountIsReadToTheCentByTheOneRuleAndWrittenAsItsCents) {
    // Stored REAL (or null) and the cents expected. 1.005 gives 101 and -1.005 gives -101,
    // rounding the half away from zero although 1.005's double lies below it. 1.015 gives 102, and
    // null gives 0 cents.
    const struct {
        QVariant stored;
        qint64 cents;
    } cases[] = {{1.005, 101},    {-1.005, -101},   {2.675, 268},   {1.015, 102},
                 {0.1 + 0.2, 30}, {1234.5, 123450}, {QVariant(), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        Field("AMOUNT")->SetValue(c.stored);
        EXPECT_EQ(Field("AMOUNT")->AsMoney().Cents(), c.cents);
    }
    // -101 cents is written as the double -1.01.
    Field("AMOUNT")->SetAsMoney(sys::Money::FromCents(-101));
    EXPECT_EQ(Field("AMOUNT")->Value(), QVariant(-1.01));
    EXPECT_EQ(Field("AMOUNT")->AsMoney().Cents(), -101);
}

// A sum past a REAL's exact cents, as a statistics row holds one, reads
// back and shows to the cent, while it is edited and once posted; within a
// REAL it stays the number it was.
TEST_F(FieldTest, ASumPastARealKeepsEveryCent) {
    // The loop runs twice: first it sets the amount while editing, then it posts. Both passes
    // check the same cents, text and display.
    TField* amount = Field("AMOUNT");
    amount->SetDisplayFormat(QStringLiteral("#,##0.00"));
    for (const bool posted : {false, true}) {
        SCOPED_TRACE(posted);
        if (posted)
            query_->Post();
        else
            amount->SetAsMoney(sys::Money::FromCents(1500000000000056));
        EXPECT_EQ(amount->AsMoney().Cents(), 1500000000000056);
        EXPECT_EQ(amount->AsString(), "15000000000000.56");
        EXPECT_EQ(amount->DisplayText(), "15,000,000,000,000.56");
        EXPECT_DOUBLE_EQ(amount->AsFloat(), 15000000000000.56);
        // A total past a REAL's cents keeps a StoredTotal, and FitsStored is false for it.
        ASSERT_TRUE(amount->StoredTotal());
        EXPECT_FALSE(amount->StoredTotal()->FitsStored());
    }
    // -999999999999999 cents has 15 digits, so it fits a REAL: Value is the plain double and there
    // is no StoredTotal.
    query_->Edit();
    amount->SetAsMoney(sys::Money::FromCents(-999999999999999));
    EXPECT_EQ(amount->Value(), QVariant(-9999999999999.99));
    EXPECT_EQ(amount->DisplayText(), "-9,999,999,999,999.99");
    EXPECT_FALSE(amount->StoredTotal());
}

// During a second edit, OldValue is the posted value, while AsString is the new one.
TEST_F(FieldTest, OldValueIsTheValueBeforeTheEdit) {
    Field("NAME")->SetAsString("张三");
    query_->Post();
    query_->Edit();
    Field("NAME")->SetAsString("李四");
    EXPECT_EQ(Field("NAME")->OldValue().toString(), "张三");
    EXPECT_EQ(Field("NAME")->AsString(), "李四");
}

// Four Chinese characters exceed the six-wide CP936 column, and three do not.
TEST_F(FieldTest, TextTooLongForItsColumnIsRefusedWith10029) {
    Field("NAME")->SetAsString("张三四");
    query_->Post();
    query_->Edit();
    Field("NAME")->SetAsString("张三四五");
    try {
        // Post throws EDBEngineError; the first error has code kErrValueTooLarge and native code
        // 0. The data set stays in dsEdit, and the table keeps the earlier text.
        query_->Post();
        FAIL();
    } catch (const EDBEngineError& error) {
        EXPECT_EQ(error.Errors().first().ErrorCode, kErrValueTooLarge);
        EXPECT_EQ(error.Errors().first().NativeError, 0);
    }
    EXPECT_EQ(query_->State(), dsEdit);
    EXPECT_EQ(Column("SELECT NAME FROM KX_TYPES_TABLE"), QStringList({"张三四"}));
}

TEST_F(FieldTest, ValuesLargerThanAStorageBlockSurviveTheRoundTrip) {
    // 600 KB of bytes in the repeating pattern i*7, so any misplaced block would fail the
    // comparison.
    QByteArray picture(600 * 1024, '\0');
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<char>(i * 7);
    const QString note(100 * 1024, u'长');
    Field("PICTURE")->SetAsBytes(picture);
    Field("NOTE")->SetAsString(note);
    query_->Post();
    // Close and Open make the read-back come from storage rather than the edit buffer.
    query_->Close();
    query_->Open();
    EXPECT_EQ(Field("PICTURE")->AsBytes(), picture);
    EXPECT_EQ(Field("NOTE")->AsString(), note);
}

// A throw from OnValidate stops the assignment: the value stays "a", and OnChange runs only for
// the value that was accepted.
TEST_F(FieldTest, ValidateCanRefuseAValue) {
    Field("NAME")->OnValidate = [](TField* field) {
        if (field->AsString() == "x")
            throw EDatabaseError("no x");
    };
    QStringList changes;
    Field("NAME")->OnChange = [&](TField* field) { changes << field->AsString(); };
    Field("NAME")->SetAsString("a");
    EXPECT_THROW(Field("NAME")->SetAsString("x"), EDatabaseError);
    EXPECT_EQ(Field("NAME")->AsString(), "a");
    EXPECT_EQ(changes, QStringList({"a"}));
}

// OnSetText replaces SetText's conversion, here by upper-casing. OnGetText gets display false for
// Text and true for DisplayText.
TEST_F(FieldTest, GetAndSetTextHandlersReplaceTheConversion) {
    Field("NAME")->OnGetText = [](TField* field, QString& text, bool display) {
        text = (display ? "D:" : "E:") + field->AsString();
    };
    Field("NAME")->OnSetText = [](TField* field, const QString& text) {
        field->SetAsString(text.toUpper());
    };
    Field("NAME")->SetText("ab");
    EXPECT_EQ(Field("NAME")->AsString(), "AB");
    EXPECT_EQ(Field("NAME")->Text(), "E:AB");
    EXPECT_EQ(Field("NAME")->DisplayText(), "D:AB");
}

// Browsing, the fields read the record's packed row in place; editing, they
// read the edit buffer. Both must give the same answers, for stored values
// of the column's own kind and of others.
TEST_F(FieldTest, BrowsingAndEditingReadAlike) {
    // Leaves the fixture's edit before inserting rows. Row 2 holds values of each column's own
    // kind; row 3 holds other kinds: text in AMOUNT, 2.6 in COUNTER, and a malformed date.
    query_->Cancel();
    Exec({"INSERT INTO KX_TYPES_TABLE (ID, NAME, AMOUNT, COUNTER, FLAG, DAY, STAMP, NOTE, "
          "PICTURE) VALUES (2, '', 7, 12, 1, '2007-03-05', '2007-03-05 08:09:10', '备注', "
          "x'00ff')",
          "INSERT INTO KX_TYPES_TABLE (ID, NAME, AMOUNT, COUNTER, DAY, CLOCK) VALUES (3, '张三', "
          "'abc', 2.6, '3/5/2007 x', '08:09:10')"});
    query_->Close();
    query_->Open();
    const char* names[] = {"ID",  "NAME",  "AMOUNT", "COUNTER", "SMALL",  "FLAG",
                           "DAY", "STAMP", "CLOCK",  "NOTE",    "PICTURE"};
    // Gathers AsString, IsNull, Value and, for float or integer fields, AsFloat, so a single tuple
    // compare covers all four.
    const auto read = [this](const char* name) {
        TField* field = Field(name);
        const bool number = field->DataType() == ftFloat || field->DataType() == ftInteger;
        return std::make_tuple(field->AsString(), field->IsNull(), field->Value(),
                               number ? field->AsFloat() : 0.0);
    };
    for (; !query_->Eof(); query_->Next()) {
        for (const char* name : names) {
            SCOPED_TRACE(testing::Message() << "row " << query_->RecNo() << " " << name);
            const auto browsing = read(name);
            // Edit and Cancel around each read compare the same row in both modes without changing
            // it.
            query_->Edit();
            EXPECT_EQ(read(name), browsing);
            query_->Cancel();
        }
    }
}

// Setting a value outside edit mode throws. A read-only field throws even in edit mode.
TEST_F(FieldTest, ValuesCannotBeSetOutsideEditing) {
    query_->Cancel();
    EXPECT_THROW(Field("NAME")->SetAsString("a"), EDatabaseError);
    Field("NAME")->SetReadOnly(true);
    query_->Edit();
    EXPECT_THROW(Field("NAME")->SetAsString("a"), EDatabaseError);
}

// Persistent fields made by a window: a subset of the columns, a field
// looked up in another data set and a calculated one.
class PersistentFieldTest : public DbTest {
protected:
    // G001001 resolves to a department and G009 to none, so E2's lookup is null. The fields are
    // attached before Open, so the query opens with them instead of default fields.
    void SetUp() override {
        Exec({"INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME) VALUES ('G001', "
              "'G002', '总公司')",
              "INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME) VALUES "
              "('G001001', 'G001', '财务部')",
              "INSERT INTO KX_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
              "EMPLOYEE_NAME) VALUES ('G001001', 'R1', 'E1', '张三')",
              "INSERT INTO KX_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
              "EMPLOYEE_NAME) VALUES ('G009', 'R2', 'E2', '李四')"});
        departments_ = NewQuery("SELECT * FROM SYS_COMPANY_TABLE");
        departments_->Open();
        employees_ = NewQuery("SELECT * FROM KX_EMPLOYEE_TABLE ORDER BY EMPLOYEE_ID");
        employees_->SetCachedUpdates(true);
        // Each field belongs to owner_ and is bound to employees_ by Add.
        companyId_ = Add(new TStringField(&owner_), "COMPANY_ID", fkData);
        name_ = Add(new TStringField(&owner_), "EMPLOYEE_NAME", fkData);
        department_ = Add(new TStringField(&owner_), "COMPANY_NAME", fkLookup);
        department_->SetLookupDataSet(departments_);
        department_->SetKeyFields("COMPANY_ID");
        department_->SetLookupKeyFields("COMPANY_ID");
        department_->SetLookupResultField("COMPANY_NAME");
        label_ = Add(new TStringField(&owner_), "LABEL", fkCalculated);
        employees_->OnCalcFields = [this](TDataSet*) {
            label_->SetAsString(name_->AsString() + "@" + department_->AsString());
        };
    }

    // Sets name, kind and data set; the open then binds data fields to columns of that name.
    TField* Add(TField* field, const char* name, TFieldKind kind) {
        field->SetFieldName(name);
        field->SetFieldKind(kind);
        field->SetDataSet(employees_);
        return field;
    }

    TQuery* departments_ = nullptr;
    TQuery* employees_ = nullptr;
    TField* companyId_ = nullptr;
    TField* name_ = nullptr;
    TField* department_ = nullptr;
    TField* label_ = nullptr;
};

// Only the four persistent fields exist. Changing COMPANY_ID re-resolves the lookup at once. A
// lookup field may be set while editing, but Post brings back the looked-up value. A calculated
// field refuses a value. Lookup returns the calculated LABEL.
TEST_F(PersistentFieldTest, LookedUpAndCalculatedValuesFollowTheRecord) {
    employees_->Open();
    EXPECT_FALSE(employees_->DefaultFields());
    EXPECT_EQ(employees_->FieldCount(), 4);
    EXPECT_EQ(name_->Size(), 20);
    EXPECT_EQ(department_->AsString(), "财务部");
    EXPECT_EQ(label_->AsString(), "张三@财务部");
    employees_->Next();
    EXPECT_TRUE(department_->IsNull());
    EXPECT_EQ(label_->AsString(), "李四@");

    employees_->Edit();
    companyId_->SetAsString("G001");
    EXPECT_EQ(department_->AsString(), "总公司");
    department_->SetAsString("shown while editing");
    EXPECT_EQ(department_->AsString(), "shown while editing");
    EXPECT_THROW(label_->SetAsString("x"), EDatabaseError);
    employees_->Post();
    EXPECT_EQ(department_->AsString(), "总公司");
    EXPECT_EQ(employees_->Lookup("EMPLOYEE_NAME", "张三", "LABEL").toString(), "张三@财务部");

    // Calculated while editing, a record's values are those being edited.
    for (bool inserting : {false, true}) {
        SCOPED_TRACE(inserting);
        if (inserting)
            employees_->Append();
        else
            employees_->Edit();
        companyId_->SetAsString("G001001");
        name_->SetAsString("王五");
        EXPECT_EQ(label_->AsString(), "王五@财务部");
        employees_->Cancel();
    }
}

// Open throws with the field's name in the message and leaves the query inactive.
TEST_F(PersistentFieldTest, AMissingColumnStopsTheOpen) {
    Add(new TStringField(&owner_), "NO_SUCH_COLUMN", fkData);
    try {
        employees_->Open();
        FAIL();
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), "Field 'NO_SUCH_COLUMN' not found");
    }
    EXPECT_FALSE(employees_->Active());
}

// Deleting a field removes it from its data set. Detaching a field while the set is open throws;
// after Close it works, leaving two fields.
TEST_F(PersistentFieldTest, FieldsOutliveTheirDataSetAndLeaveIt) {
    employees_->Open();
    delete name_;
    EXPECT_EQ(employees_->FieldCount(), 3);
    EXPECT_EQ(employees_->FindField("EMPLOYEE_NAME"), nullptr);
    EXPECT_THROW(department_->SetDataSet(nullptr), EDatabaseError);
    employees_->Close();
    department_->SetDataSet(nullptr);
    EXPECT_EQ(employees_->FieldCount(), 2);
}

} // namespace
} // namespace kx::db::test
