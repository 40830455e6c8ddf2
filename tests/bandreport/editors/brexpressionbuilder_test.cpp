/*
 * Tests the band report's expression builder dialog and the label, expression and user-function
 * editors that sit around it. The text helpers and the function library are checked on their own.
 * The dialogs are driven through a fixture that opens a query named Query over a one-row PEOPLE
 * table on `form_`, where the builder looks for data sets, and sends every message box text to
 * `Messages`. Tests press buttons by object name. A modal dialog is answered by a `WhenShown`
 * callback that must be registered before the call that opens the dialog.
 */
#include "bandreport/editors/brenvironmenteditor.h"
#include "bandreport/editors/brexpreditor.h"
#include "bandreport/editors/brexpressionbuilder.h"
#include "bandreport/editors/brlabeleditor.h"
#include "bandreport/engine/bandrep.h"
#include "bandreport/engine/brprintable.h"
#include "bandreport/engine/searchdlg.h"
#include "bandreport/expressions/brfunctionlibrary.h"
#include "platform/ui/messagedialog.h"
#include "tests/platform/db/dbfixture.h"
#include "tests/support/clippedtexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace kx {
namespace {

// Answers the next modal dialog of the kind once it shows.
template <typename Dialog> void WhenShown(QObject* owner, std::function<void(Dialog*)> answer) {
    // The timer is parented to `owner`, so if no matching dialog ever appears it is destroyed
    // along with the owner. A zero interval fires on every pass of the event loop, including the
    // loop that a modal `exec()` runs, so it keeps polling until the active modal widget has the
    // requested type.
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            // The timer is stopped and scheduled for deletion before `answer` runs. The answer may
            // open its own modal loop or register another `WhenShown`, and this timer must not
            // fire again meanwhile.
            timer->stop();
            timer->deleteLater();
            answer(dialog);
        }
    });
    timer->start(0);
}

// The button is found by `objectName`, not by its caption. The `ASSERT_NE` only returns from this
// helper. The failure is recorded, but the calling test keeps running.
void Click(QWidget* dialog, const char* name) {
    auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

TEST(ExpressionBuilderTextTest, ArgumentsAreAskedForByTheirKind) {
    // Each signature letter yields its own wording, and the argument's number is placed in the
    // text as given.
    EXPECT_EQ(ArgumentLabel(u'B', 1), QStringLiteral("Argument 1 - logical value"));
    EXPECT_EQ(ArgumentLabel(u'N', 2), QStringLiteral("Argument 2 - numeric value"));
    EXPECT_EQ(ArgumentLabel(u'S', 3), QStringLiteral("Argument 3 - text Value"));
    EXPECT_EQ(ArgumentLabel(u'V', 4), QStringLiteral("Argument 4 - value"));
    EXPECT_EQ(FunctionCallText(QStringLiteral("COPY"), {"'ab'", "1", "2"}),
              QStringLiteral("COPY('ab',1,2)"));
    // Line breaks are removed without a space being put in their place, so "1 +\r\n2\n" becomes "1
    // +2".
    EXPECT_EQ(StripLineBreaks(QStringLiteral("1 +\r\n2\n")), QStringLiteral("1 +2"));
}

TEST(ExpressionBuilderTextTest, CategoriesListTheFunctionsOfTheirDigit) {
    const auto names = [](int category) {
        QStringList list;
        for (const TBRLibraryEntry* entry : FunctionsOfCategory(category))
            list.append(entry->Name);
        return list;
    };
    // Category 3 holds exactly these five functions, in this order. Category 4 holds none.
    // Category 0 lists every entry of the library.
    EXPECT_EQ(names(3), (QStringList{"SUM", "COUNT", "MAX", "MIN", "AVERAGE"}));
    EXPECT_TRUE(names(4).isEmpty());
    EXPECT_EQ(names(0).size(), int(FunctionLibrary().Entries().size()));
    // A function belongs to a category when the first character of its `SignatureCode` is that
    // category's digit.
    for (const QString& name : names(2))
        EXPECT_TRUE(FunctionLibrary().Find(name)->SignatureCode.startsWith(u'2'))
            << name.toStdString();
}

TEST(ExpressionBuilderTextTest, ValidationTellsTheValueOrTheError) {
    const struct {
        TBREvValue Value;
        const char* Message;
    } cases[] = {
        {TBREvValue::FromInteger(7), "There are no errors. The result is : 7"},
        {TBREvValue::FromFloat(2.5), "There are no errors. The result is : 2.5"},
        {TBREvValue::FromText(QStringLiteral("合计")), "There are no errors. The result is : 合计"},
        {TBREvValue::FromBoolean(false), "There are no errors. The result is : False"},
        {TBREvValue::MakeError(QStringLiteral("Missing )")), "ERROR: Missing )"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValidationMessage(c.Value), QString::fromUtf8(c.Message));
}

// A form holding a query "Query" over PEOPLE (ID, NAME) and a report.
class ExpressionBuilderTest : public db::test::DbTest {
protected:
    void SetUp() override {
        // Each test gets a fresh table with a single row, so field row 0 is ID and row 1 is NAME.
        Exec({"CREATE TABLE PEOPLE (ID INTEGER, NAME VARCHAR(20))",
              "INSERT INTO PEOPLE VALUES (1, '张三')"});
        query_ = new db::TQuery(&form_);
        // Expressions reach this query through its object name, as in "Query.NAME".
        query_->setObjectName(QStringLiteral("Query"));
        query_->SetDatabaseName(QStringLiteral("RUReravezDataBase"));
        query_->SQL().SetText(QStringLiteral("SELECT * FROM PEOPLE"));
        query_->Open();
        // The sink collects every message text so tests can check exactly which messages appeared.
        // The previous sink is kept and put back in `TearDown`.
        old_ = ui::SetMessageSink([this](const ui::MessageRequest& request) {
            Messages.append(request.text);
            return false;
        });
    }
    void TearDown() override { ui::SetMessageSink(old_); }

    QStringList Messages;
    // `form_` is declared before `query_` and `report_`, so it already exists when `report_` is
    // built with it as parent. `query_` is a child of `form_` and is deleted with it.
    QObject form_;
    db::TQuery* query_ = nullptr;
    TBandRep report_{&form_};
    ui::MessageSink old_;
};

// Each Validate click must produce exactly one message. REPORTTITLE evaluates to an empty text,
// and an unbalanced parenthesis reports "Missing )".
TEST_F(ExpressionBuilderTest, ValidateComputesTheExpressionOnce) {
    TBRExpressionBuilder builder(&form_, &report_.Functions());
    const struct {
        const char* Expression;
        const char* Message;
    } cases[] = {{"1+2*3", "There are no errors. The result is : 7"},
                 {"Query.NAME+'!'", "There are no errors. The result is : 张三!"},
                 {"REPORTTITLE", "There are no errors. The result is : "},
                 {"(1+2", "ERROR: Missing )"}};
    for (const auto& c : cases) {
        Messages.clear();
        builder.SetExpression(QString::fromUtf8(c.Expression));
        Click(&builder, "ValidateButton");
        EXPECT_EQ(Messages, QStringList{QString::fromUtf8(c.Message)}) << c.Expression;
    }
    // Validating does not leave the report's function environment compiled.
    EXPECT_FALSE(report_.Functions().IsCompiled());
}

TEST_F(ExpressionBuilderTest, ButtonsInsertAtTheCursorReplacingTheSelection) {
    TBRExpressionBuilder builder(&form_, &report_.Functions());
    builder.SetExpression(QStringLiteral("1 2"));
    QTextCursor cursor = builder.ExpressionEdit()->textCursor();
    // The selection runs from position 1 to 2 and covers the space. Inserting " <> " over it turns
    // "1 2" into "1 <> 2".
    cursor.setPosition(1);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    builder.ExpressionEdit()->setTextCursor(cursor);
    Click(&builder, "Operator<>");
    EXPECT_EQ(builder.Expression(), QStringLiteral("1 <> 2"));
    // The cursor now sits after the inserted " <> ". " And " is added there, and together with its
    // own leading space this gives two spaces before And.
    Click(&builder, "OperatorAnd");
    EXPECT_EQ(builder.Expression(), QStringLiteral("1 <>  And 2"));

    Click(&builder, "ClearButton");
    // The data field page opens with the first data set, Query, selected. Row 1 of the field list
    // is NAME.
    Click(&builder, "DataFieldButton");
    EXPECT_EQ(builder.CurrentPage(), TBRExpressionBuilder::DataFieldPage);
    EXPECT_EQ(builder.DatasetList()->currentItem()->text(), QStringLiteral("Query"));
    builder.FieldList()->setCurrentRow(1);
    Click(&builder, "FieldOkButton");
    EXPECT_EQ(builder.CurrentPage(), TBRExpressionBuilder::MainPage);
    EXPECT_EQ(builder.Expression(), QStringLiteral("Query.NAME"));

    // " Not " goes in after Query.NAME. Variable row 2 is REPORTTITLE, whose value shows as an
    // empty quoted text.
    Click(&builder, "OperatorNot");
    Click(&builder, "VariableButton");
    ASSERT_EQ(builder.VariableList()->item(0)->text(), QStringLiteral("PAGENUMBER"));
    EXPECT_EQ(builder.VariableList()->item(3)->text(), QStringLiteral("APPSTARTTIME"));
    builder.VariableList()->setCurrentRow(2);
    EXPECT_EQ(builder.VariableValue()->text(), QStringLiteral("Value : ''"));
    Click(&builder, "VariableOkButton");
    EXPECT_EQ(builder.Expression(), QStringLiteral("Query.NAME Not REPORTTITLE"));
}

TEST_F(ExpressionBuilderTest, AFunctionWithArgumentsAsksForEachOfThem) {
    TBRExpressionBuilder builder(&form_, &report_.Functions());
    Click(&builder, "FunctionButton");
    // Category row 7 holds COPY, whose argument kinds are text, number, number, so three labelled
    // edits are shown.
    builder.CategoryList()->setCurrentRow(7);
    const QList<QListWidgetItem*> copy =
        builder.FunctionList()->findItems(QStringLiteral("COPY"), Qt::MatchExactly);
    ASSERT_EQ(copy.size(), 1);
    builder.FunctionList()->setCurrentItem(copy.first());
    EXPECT_EQ(builder.FunctionDescription()->text(),
              QStringLiteral("Returns a substring of string X"));
    Click(&builder, "ContinueButton");
    ASSERT_EQ(builder.CurrentPage(), TBRExpressionBuilder::FuncParamsPage);
    QStringList labels;
    for (const QLabel* label : builder.ArgumentLabels())
        labels.append(label->text());
    EXPECT_EQ(labels, (QStringList{"Argument 1 - text Value", "Argument 2 - numeric value",
                                   "Argument 3 - numeric value"}));
    // The argument values are joined with commas and no spaces, inside the function's parentheses.
    const QStringList values{"'abcdef'", "2", "3"};
    for (int index = 0; index < values.size(); ++index)
        builder.ArgumentEdits().at(index)->setText(values.at(index));
    Click(&builder, "ArgumentsOkButton");
    EXPECT_EQ(builder.Expression(), QStringLiteral("COPY('abcdef',2,3)"));

    Click(&builder, "FunctionButton");
    // The category picked before is still current. Its first function takes one numeric argument,
    // and the argument edits come back empty.
    builder.FunctionList()->setCurrentRow(0);
    Click(&builder, "ContinueButton");
    ASSERT_EQ(builder.ArgumentLabels().size(), 1);
    EXPECT_EQ(builder.ArgumentLabels().at(0)->text(), QStringLiteral("Argument 1 - numeric value"));
    EXPECT_TRUE(builder.ArgumentEdits().at(0)->text().isEmpty());
    // Cancelling the argument page inserts nothing.
    Click(&builder, "ArgumentsCancelButton");
    EXPECT_EQ(builder.Expression(), QStringLiteral("COPY('abcdef',2,3)"));

    Click(&builder, "FunctionButton");
    // Row 1 of category row 3 is COUNT, which matches the order in the category 3 check. It is
    // inserted at the end as its bare name, with no arguments page and no parentheses.
    builder.CategoryList()->setCurrentRow(3);
    builder.FunctionList()->setCurrentRow(1);
    Click(&builder, "ContinueButton");
    EXPECT_EQ(builder.Expression(), QStringLiteral("COPY('abcdef',2,3)COUNT"));
}

TEST_F(ExpressionBuilderTest, ShowExpressionBuilderGivesTheTextOnOkAndNothingOnCancel) {
    QString expression = QStringLiteral("1");
    WhenShown<TBRExpressionBuilder>(&form_, [](TBRExpressionBuilder* builder) {
        EXPECT_EQ(builder->findChild<QLabel*>(QStringLiteral("Heading"))->text(),
                  QStringLiteral("Enter 1. parameter"));
        // The builder starts from "1", and "\n+ 2" is added. On OK the line break is stripped,
        // which leaves "1+ 2" in `expression`.
        builder->InsertText(QStringLiteral("\n+ 2"));
        Click(builder, "OkButton");
    });
    EXPECT_TRUE(
        ShowExpressionBuilder(QStringLiteral("Enter 1. parameter"), expression, &form_, nullptr));
    EXPECT_EQ(expression, QStringLiteral("1+ 2"));
    WhenShown<TBRExpressionBuilder>(&form_,
                                    [](TBRExpressionBuilder* builder) { builder->reject(); });
    // Rejecting returns false and also clears the string passed in.
    EXPECT_FALSE(ShowExpressionBuilder(QString(), expression, &form_, nullptr));
    EXPECT_TRUE(expression.isEmpty());
}

TEST_F(ExpressionBuilderTest, TheFunctionsEditorRenamesReplacesAndAdds) {
    TBREvEnvironment& functions = report_.Functions();
    TBREnvironmentEditor editor(&functions, false, nullptr);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("User Defined Functions Edtor"));
    EXPECT_TRUE(editor.LocalButton()->isChecked());
    EXPECT_FALSE(editor.GlobalButton()->isEnabled());
    QTableWidget* grid = editor.UDFGrid();
    // The local environment starts with three user functions.
    ASSERT_EQ(grid->rowCount(), 3);
    // Names are stored and shown in upper case.
    grid->item(0, 0)->setText(QStringLiteral("pageno"));
    EXPECT_EQ(functions.Names().at(0), QStringLiteral("PAGENO"));
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("PAGENO"));
    // Renaming a row to a name that is already taken is refused: the row keeps COLUMNNUMBER and
    // one message is shown.
    grid->item(1, 0)->setText(QStringLiteral("PAGENO"));
    EXPECT_EQ(functions.Names().at(1), QStringLiteral("COLUMNNUMBER"));
    EXPECT_EQ(Messages.size(), 1);

    grid->item(1, 1)->setText(QStringLiteral("2*3"));
    functions.CompileAll();
    EXPECT_EQ(functions.EvaluateFunction(QStringLiteral("COLUMNNUMBER")).IntegerValue, 6);
    // While the environment is compiled, an edit to a function's text is undone in the grid.
    // `ReleaseAll` ends that state before the next step adds a function.
    grid->item(1, 1)->setText(QStringLiteral("4"));
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("2*3"));
    functions.ReleaseAll();

    // `AddClick` opens the new entry dialog modally, so its answer is registered first. The name
    // "Tax" is stored as TAX.
    WhenShown<TBRNewEntryDialog>(&form_, [](TBRNewEntryDialog* entry) {
        EXPECT_EQ(entry->windowTitle(), QStringLiteral("New entry"));
        entry->NameEdit->setText(QStringLiteral("Tax"));
        entry->ExpressionEdit->setText(QStringLiteral("0.17"));
        Click(entry, "OkButton");
    });
    editor.AddClick();
    EXPECT_EQ(functions.FunctionText(QStringLiteral("TAX")), QStringLiteral("0.17"));
    EXPECT_EQ(grid->rowCount(), 4);

    // With no local environment, the editor opens on the global one, where row 2 is APPNAME.
    TBREnvironmentEditor global(nullptr, true, nullptr);
    EXPECT_FALSE(global.LocalButton()->isEnabled());
    EXPECT_EQ(global.UDFGrid()->item(2, 0)->text(), QStringLiteral("APPNAME"));
}

TEST_F(ExpressionBuilderTest, TheLabelEditorWritesBackWhatTheUserChanged) {
    TBRBand* band = report_.CreateBand(TBRBandType::rbDetail);
    auto* label = new TBRLabel(band);
    label->SetCaption(QStringLiteral("姓名"));
    label->AutoSize = false;
    report_.SetUnits(TBRUnit::Native);
    // The width carries a fraction. The form shows it as "250".
    label->Size().SetDimension(TBRPrintableSize::WidthIndex, 250.4L);
    label->Size().SetDimension(TBRPrintableSize::HeightIndex, 40);
    TBRLabelEditor editor(label);
    EXPECT_EQ(editor.NamePrefix(), QStringLiteral("BRLABEL"));
    EXPECT_EQ(editor.Description(), QStringLiteral("Text Control"));

    WhenShown<TBRLabelEditorForm>(&form_, [](TBRLabelEditorForm* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Text Settings"));
        EXPECT_EQ(form->TextEdit->text(), QStringLiteral("姓名"));
        EXPECT_EQ(form->WidthEdit->text(), QStringLiteral("250"));
        EXPECT_EQ(form->HeightEdit->text(), QStringLiteral("40"));
        form->TextEdit->setText(QStringLiteral("名称"));
        form->HeightEdit->setText(QStringLiteral("60"));
        form->StretchBox->setChecked(true);
        form->OkButton->click();
    });
    // The width text was not changed, so the stored 250.4 survives. Only the changed text, height
    // and stretch fields are written back.
    EXPECT_TRUE(editor.Edit());
    EXPECT_EQ(label->GetCaption(), QStringLiteral("名称"));
    EXPECT_EQ(label->Size().GetDimension(TBRPrintableSize::WidthIndex), 250.4L);
    EXPECT_EQ(label->Size().GetDimension(TBRPrintableSize::HeightIndex), 60);
    EXPECT_TRUE(label->AutoStretch);

    WhenShown<TBRLabelEditorForm>(&form_, [](TBRLabelEditorForm* form) {
        form->TextEdit->setText(QStringLiteral("x"));
        form->CancelButton->click();
    });
    // Cancel returns false and leaves the caption as it was.
    EXPECT_FALSE(editor.Edit());
    EXPECT_EQ(label->GetCaption(), QStringLiteral("名称"));
}

TEST_F(ExpressionBuilderTest, TheExpressionEditorBuildsTheExpressionOverTheFormsDataSets) {
    TBRBand* band = report_.CreateBand(TBRBandType::rbDetail);
    auto* expr = new TBRExpr(band);
    expr->SetExpression(QStringLiteral("1"));
    TBRExprEditor editor(expr);
    EXPECT_EQ(editor.NamePrefix(), QStringLiteral("BREXPR"));
    EXPECT_EQ(editor.Description(), QStringLiteral("Expression Control"));
    WhenShown<TBRExprEditorForm>(&form_, [this](TBRExprEditorForm* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Expression settings"));
        EXPECT_EQ(form->TextEdit->text(), QStringLiteral("1"));
        // The inner answer is registered inside the outer one and before `BuilderButton` is
        // clicked, because the builder opens as a modal dialog above the settings form. Field row
        // 0 is ID, so the expression becomes Query.ID.
        WhenShown<TBRExpressionBuilder>(&form_, [](TBRExpressionBuilder* builder) {
            builder->SetExpression(QString());
            Click(builder, "DataFieldButton");
            builder->FieldList()->setCurrentRow(0);
            Click(builder, "FieldOkButton");
            Click(builder, "OkButton");
        });
        form->BuilderButton->click();
        form->MaskEdit->setText(QStringLiteral("#,##0"));
        form->OkButton->click();
    });
    EXPECT_TRUE(editor.Edit());
    EXPECT_EQ(expr->Expression(), QStringLiteral("Query.ID"));
    EXPECT_EQ(expr->Mask(), QStringLiteral("#,##0"));
}

TEST_F(ExpressionBuilderTest, EveryDialogShowsItsCaptionsWhole) {
    TBRBand* band = report_.CreateBand(TBRBandType::rbDetail);
    TBRLabelEditor labelEditor(new TBRLabel(band));
    TBRExprEditor exprEditor(new TBRExpr(band));
    TBRExpressionBuilder builder(&form_, &report_.Functions());
    TBRLabelEditorForm labelForm(labelEditor);
    TBRExprEditorForm exprForm(exprEditor);
    TBREnvironmentEditor functions(&report_.Functions(), true, nullptr);
    TBRNewEntryDialog entry(&form_, nullptr, nullptr);
    TSearchDlg search;
    for (QWidget* dialog : std::initializer_list<QWidget*>{&builder, &labelForm, &exprForm,
                                                           &functions, &entry, &search}) {
        // Each dialog is shown and pending events are processed so that layout is done before the
        // captions are measured. An empty list means no caption was cut off.
        dialog->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(test::ClippedTexts(*dialog), QStringList())
            << dialog->windowTitle().toStdString();
    }
    // The function and variable pages show different captions, so each is opened and measured too.
    for (const char* page : {"FunctionButton", "VariableButton"}) {
        Click(&builder, page);
        QCoreApplication::processEvents();
        EXPECT_EQ(test::ClippedTexts(builder), QStringList()) << page;
    }
}

} // namespace
} // namespace kx
