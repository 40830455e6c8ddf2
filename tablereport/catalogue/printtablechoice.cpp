/*
 * Turns a chooser command and the state of the catalogue query into a verdict, and supplies the
 * helpers that load a template into the report runtime. CheckChooserCommand runs its tests in a
 * fixed order, and the first failing test gives the prompt. LoadTemplateBody follows the
 * catalogue's folder-or-table choice. FilledDataSets collects the report data set plus the data
 * sets named in the filler's SetData lines. TRecordKeeper bookmarks those data sets and returns
 * them to their rows when it goes out of scope.
 */
#include "tablereport/catalogue/printtablechoice.h"

#include "core/messages.h"
#include "core/sqlfunctions.h"
#include "platform/db/datasets/field.h"
#include "platform/ui/application.h"
#include "tablereport/catalogue/printcatalogue.h"
#include "tablereport/runtime/reportruntime.h"

#include <QFileInfo>
#include <QWidget>

namespace kx {
namespace {

const QString kCatalogueBase =
    QStringLiteral("SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = ");

TChooserVerdict Refuse(const QString& prompt) {
    return {false, prompt};
}

// The wording of each command's refusals.
struct TCommandTexts {
    QString Empty;
    QString NoSelection;
    QString NotFound;
};

// Add has no entry because it is handled by CheckAdd before these texts are read.
TCommandTexts TextsOf(TChooserCommand command) {
    switch (command) {
    case TChooserCommand::Print:
        return {QStringLiteral("没有报表模版记录,不能打印报表"),
                QStringLiteral("请选择要打印的报表模版"),
                QStringLiteral("没有找到报表模版,不能打印报表")};
    case TChooserCommand::Preview:
        return {QStringLiteral("没有报表模版记录,不能预览报表"),
                QStringLiteral("请选择要预览的报表模版"),
                QStringLiteral("没有找到报表模版,不能预览报表")};
    case TChooserCommand::Edit:
        return {QStringLiteral("没有报表模版记录,不能修改报表模版"),
                QStringLiteral("请选择要修改的报表模版"),
                QStringLiteral("没有找到报表模版,不能修改报表模版")};
    case TChooserCommand::Delete:
        return {QStringLiteral("没有报表模版记录,不能删除报表模版"),
                QStringLiteral("请选择要删除的报表模版"),
                QStringLiteral("没有找到报表模版,不能删除报表模版")};
    case TChooserCommand::Add:
        break;
    }
    return {};
}

// Without a StatusAllows callback there is no status rule, so the status never fails.
bool StatusFails(const TChooserChecks& checks) {
    return checks.StatusAllows && !checks.StatusAllows();
}

QString StatusPrompt(const TChooserChecks& checks) {
    return QStringLiteral("状态不是：") + checks.StatusValue + QStringLiteral(" 的记录不可以打印");
}

TChooserVerdict CheckAdd(const TChooserChecks& checks) {
    // A single-template report refuses a second row before the count limit is checked.
    if (checks.SingleTemplate && checks.RowCount > 0)
        return Refuse(QStringLiteral("该报表只能有1个"));
    if (checks.RowCount >= kMaxPrintTemplates)
        return Refuse(QStringLiteral("不能超过10个报表"));
    if (StatusFails(checks))
        return Refuse(StatusPrompt(checks));
    return {};
}

} // namespace

// With an empty type every type under the index is selected. For example, index "P1" and type "M"
// add " AND PRINT_TYPE = " and the quoted "M" before the ORDER BY.
QString CatalogueSelect(const QString& printIndex, const QString& printType) {
    QString sql = kCatalogueBase + QuotedStr(printIndex);
    if (!printType.isEmpty())
        sql += QStringLiteral(" AND PRINT_TYPE = ") + QuotedStr(printType);
    return sql + QStringLiteral(" ORDER BY PRINT_TYPE");
}

TChooserVerdict CheckChooserCommand(TChooserCommand command, const TChooserChecks& checks) {
    if (command == TChooserCommand::Add)
        return CheckAdd(checks);
    // Delete on an inactive query is refused with an empty prompt, not with its Empty text.
    if (command == TChooserCommand::Delete && !checks.QueryActive)
        return Refuse(QString());
    const TCommandTexts texts = TextsOf(command);
    if (!checks.QueryActive || checks.RowCount == 0)
        return Refuse(texts.Empty);
    if (!checks.SelectedName)
        return Refuse(texts.NoSelection);
    // Edit asks about the status before it looks for the row.
    if (command == TChooserCommand::Edit && StatusFails(checks))
        return Refuse(StatusPrompt(checks));
    // A missing Locate callback counts as not found.
    if (!checks.Locate || !checks.Locate(*checks.SelectedName))
        return Refuse(texts.NotFound);
    // Print and preview test the status only after Locate, and delete never tests it.
    const bool statusChecked =
        command == TChooserCommand::Print || command == TChooserCommand::Preview;
    if (statusChecked && StatusFails(checks))
        return Refuse(StatusPrompt(checks));
    return {};
}

// The value is read from the data set's current row, so this reflects the row that Locate moved
// to.
bool StatusAllows(db::TDataSet* dataSet, const QString& field, const QString& value) {
    return dataSet->FieldByName(field)->AsString() == value;
}

const TPrintFieldsArray* PrintFieldsOfType(const QString& printType,
                                           const TPrintFieldsArray& master,
                                           const TPrintFieldsArray& masterDetail) {
    // Only "M" and "MD" have print fields; any other type gives nullptr.
    if (printType == u"M")
        return &master;
    if (printType == u"MD")
        return &masterDetail;
    return nullptr;
}

bool LoadTemplateBody(TReportRunTime& filler, const TPrintCatalogue& catalogue,
                      const QString& printId) {
    // The body must be a regular file, so a folder or a missing path gives the prompt and false.
    if (catalogue.InFiles()) {
        const QString path = catalogue.BodyPath(printId);
        if (!QFileInfo(path).isFile()) {
            ShowPromptMessage(MissingTemplateFilePrompt(path));
            return false;
        }
        filler.SetReportFile(path);
        return true;
    }
    // Errors from the engine pass through; only a missing row gives the prompt.
    const std::optional<QByteArray> body = catalogue.ReadTableBody(printId);
    if (!body) {
        ShowPromptMessage(QStringLiteral("数据库里没有找到报表模版文件"));
        return false;
    }
    filler.LoadFromStream(*body);
    return true;
}

QStringList FillerSetData(const QString& dataSetLine1, const QString& dataSetLine2) {
    QStringList lines;
    // Empty lines are dropped, so zero, one or two SetDataSet statements come back.
    for (const QString& line : {dataSetLine1, dataSetLine2})
        if (!line.isEmpty())
            lines << QStringLiteral("SetDataSet(") + line + QStringLiteral(");");
    return lines;
}

// Only a line starting with SetDataSet, in any case, with both parentheses counts. The name is the
// second argument, trimmed. For example, "SetDataSet(a, b);" splits "a, b" into "a" and " b" and
// gives "b". Fewer than two arguments give an empty name.
QString BoundComponentName(const QString& setDataLine) {
    const qsizetype open = setDataLine.indexOf(u'(');
    const qsizetype close = setDataLine.indexOf(u')', open + 1);
    if (open < 0 || close < 0)
        return {};
    if (setDataLine.left(open).trimmed().compare(u"SetDataSet", Qt::CaseInsensitive) != 0)
        return {};
    const QStringList arguments = setDataLine.mid(open + 1, close - open - 1).split(u',');
    return arguments.size() < 2 ? QString() : arguments[1].trimmed();
}

std::vector<db::TDataSet*> FilledDataSets(db::TDataSet* reportDataSet,
                                          const TReportRunTime& filler) {
    // The report data set always comes first, followed by one entry per SetData line. The lookups
    // may give null entries, and TRecordKeeper skips those.
    std::vector<db::TDataSet*> dataSets{reportDataSet};
    for (const QString& line : filler.SetData())
        dataSets.push_back(FindBoundDataSet(BoundComponentName(line), filler.Owner));
    return dataSets;
}

TRecordKeeper::TRecordKeeper(const std::vector<db::TDataSet*>& dataSets) {
    // Only active, non-empty data sets are bookmarked; the others are left where they are on
    // destruction.
    for (db::TDataSet* dataSet : dataSets)
        if (dataSet && dataSet->Active() && !dataSet->IsEmpty())
            marks_.emplace_back(dataSet, dataSet->Bookmark());
}

TRecordKeeper::~TRecordKeeper() {
    // A scroll handler that fails must not take the other data sets along.
    for (auto& [dataSet, mark] : marks_) {
        try {
            // A data set that has closed, or whose bookmark is no longer valid, is not moved.
            if (dataSet && dataSet->Active() && dataSet->BookmarkValid(mark))
                dataSet->GotoBookmark(mark);
        } catch (...) {
            ui::HandleCurrentException();
        }
    }
}

} // namespace kx
