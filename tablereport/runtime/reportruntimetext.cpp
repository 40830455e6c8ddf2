/*
 * Turns a cell's text into what the filler needs. Designer tags in braces, brackets or angle
 * brackets become field or variable tags. Variable tags resolve against a name table and the
 * clock, page-number tags format the page and the count, and sum tags add up kept column sums.
 * Tags are cut out by code page 936 byte positions and then decoded. A mistake in a sum list shows
 * a warning box and yields an empty or "0" text, so the fill carries on.
 */
#include "tablereport/runtime/reportruntimetext.h"

#include "core/moneytext.h"
#include "platform/sys/cp936.h"
#include "platform/sys/numberformat.h"
#include "platform/ui/messagedialog.h"

#include <QRegularExpression>

namespace kx {
namespace {

// Names and keywords compare in ASCII upper case; Chinese names stay as they
// are.
QString AsciiUpper(const QString& text) {
    QString upper = text;
    for (QChar& c : upper)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return upper;
}

bool StartsWithNoCase(const QString& text, const QString& prefix) {
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

// Trims bytes up to the blank at both ends.
QByteArray TrimControl(const QByteArray& bytes) {
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    // Any byte at or below 0x20 counts, tabs and line breaks included; an all-blank array gives an
    // empty result.
    while (begin < end && uchar(bytes[begin]) <= ' ')
        ++begin;
    while (end > begin && uchar(bytes[end - 1]) <= ' ')
        --end;
    return bytes.mid(begin, end - begin);
}

// The text between the brackets when open comes before close: copied from
// the byte after open for (position of close - 2) bytes, positions from 1.
std::optional<QString> TagCaption(const QByteArray& bytes, char open, char close) {
    // A missing bracket gives position 0, and only the first of each bracket counts, so the close
    // must follow the first open.
    const qsizetype openAt = bytes.indexOf(open) + 1;
    const qsizetype closeAt = bytes.indexOf(close) + 1;
    if (openAt == 0 || closeAt == 0 || openAt >= closeAt)
        return std::nullopt;
    // For "{abc}" at the cell's start, openAt is 1 and closeAt 5, so 3 bytes from index 1 give
    // "abc"; each Chinese character here is two bytes.
    const QByteArray caption = bytes.mid(openAt, std::max<qsizetype>(closeAt - 2, 0));
    return cp936::Decode(TrimControl(caption));
}

std::optional<QString> FieldTag(const QString& caption, const TPrintFieldsArray& fields,
                                bool master) {
    const auto tag = [master](const TPrintFields& field) {
        return QString(master ? u'@' : u'#') + field.DataSetName + u'.' + field.FieldName;
    };
    const auto offered = [master](const TPrintFields& field) {
        return master ? field.InMaster : field.InDetail;
    };
    // Main captions are tried across all fields before any other caption, so a field's own caption
    // wins over an earlier field that only lists it among its other captions; a field not offered
    // on this side is passed over.
    for (const TPrintFields& field : fields)
        if (field.Caption == caption && offered(field))
            return tag(field);
    for (const TPrintFields& field : fields)
        if (field.OtherCaptions.contains(caption) && offered(field))
            return tag(field);
    return std::nullopt;
}

void ShowSumPrompt(const QString& text) {
    ui::ShowMessageDialog(nullptr, QStringLiteral("提示信息"), text, ui::MessageIcon::Warning,
                          ui::MessageButtons::Ok);
}

// Evaluates "3", "2+3-4" from left to right; nothing when the list is not one.
std::optional<sys::Money> EvaluateSumList(const QString& list, const TColumnSums& sums,
                                          const QString& zeroPrompt) {
    // Each term is an optional sign and a column number, with blanks around them; anchoring at the
    // offset makes any stray character fail the list.
    static const QRegularExpression term(QStringLiteral("\\s*([+-]?)\\s*(\\d+)\\s*"));
    sys::Money value;
    qsizetype at = 0;
    bool first = true;
    // The first pass runs even on an empty list, which then fails for want of digits. Every later
    // term needs a sign, so "2 3" fails while "2+3-4" gives column 2 plus column 3 minus column 4.
    while (at < list.size() || first) {
        const QRegularExpressionMatch match =
            term.match(list, at, QRegularExpression::NormalMatch,
                       QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch() || (!first && match.capturedView(1).isEmpty()))
            return std::nullopt;
        first = false;
        at = match.capturedEnd();
        bool ok = false;
        const int column = match.captured(2).toInt(&ok);
        if (!ok)
            return std::nullopt;
        // Column 0 warns but adds zero without failing the list; columns above kSumColumns add
        // zero with no warning.
        if (column == 0)
            ShowSumPrompt(zeroPrompt);
        const sys::Money amount =
            column >= 1 && column <= kSumColumns ? sums[std::size_t(column - 1)] : sys::Money();
        value += match.capturedView(1) == u"-" ? -amount : amount;
    }
    return value;
}

} // namespace

QString TranslateTags(const QString& text, const TPrintFieldsArray& fields) {
    const QByteArray bytes = cp936::Encode(text);
    // Braces are tried first: once "{" comes before "}", a caption that matches nothing returns
    // the text unchanged, and brackets are not tried.
    if (const auto caption = TagCaption(bytes, '{', '}'))
        return FieldTag(*caption, fields, true).value_or(text);
    if (const auto caption = TagCaption(bytes, '[', ']'))
        return FieldTag(*caption, fields, false).value_or(text);
    if (const auto name = TagCaption(bytes, '<', '>'))
        return u'`' + *name;
    return text;
}

bool IsFieldTagText(const QString& text) {
    const QString tag = text.trimmed();
    return tag.size() >= 2 && ((tag.front() == u'{' && tag.back() == u'}') ||
                               (tag.front() == u'[' && tag.back() == u']'));
}

void TVarTable::SetVarValue(const QString& name, const QString& value) {
    const QString upper = AsciiUpper(name);
    bool found = false;
    // Names are stored upper-cased and appended only when missing, so "rate" and "RATE" share one
    // item.
    for (TVarTableItem& item : items_) {
        if (item.Name == upper) {
            item.Value = value;
            found = true;
        }
    }
    if (!found)
        items_.push_back({upper, value});
}

QString TVarTable::ResolveVariable(const QString& text, const QDateTime& now) const {
    const QString name = AsciiUpper(text.mid(1));
    const QString date = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString time = now.time().toString(QStringLiteral("HH:mm:ss"));
    // The clock names are checked before the table, so a variable named DATE is never shown.
    if (name == u"DATE")
        return date;
    if (name == u"TIME")
        return time;
    if (name == u"DATETIME")
        return date + u' ' + time;
    for (const TVarTableItem& item : items_)
        if (item.Name == name)
            return item.Value;
    return {};
}

std::optional<QString> PageNumberText(const QString& text, int page, int pageCount) {
    // Every cell of a page is asked; few are tags.
    if (!text.startsWith(u'`'))
        return std::nullopt;
    const QString upper = AsciiUpper(text);
    if (upper == u"`PAGENUM")
        return QStringLiteral("第 %1 页").arg(page);
    if (upper == u"`PAGENUM/")
        return QStringLiteral("第 %1/%2 页").arg(page).arg(pageCount);
    // The count comes first here: page 3 of 10 gives "第 10-3 页".
    if (upper == u"`PAGENUM-")
        return QStringLiteral("第 %1-%2 页").arg(pageCount).arg(page);
    return std::nullopt;
}

bool IsPageNumberTag(const QString& text) {
    return StartsWithNoCase(text, QStringLiteral("`PAGENUM"));
}

bool IsSumTag(const QString& text) {
    // No overlap with IsPageSumTag: after "`SUM" this needs "(" where that one needs "P".
    return StartsWithNoCase(text, QStringLiteral("`SUM("));
}

bool IsPageSumTag(const QString& text) {
    return StartsWithNoCase(text, QStringLiteral("`SUMPAGE("));
}

QString SumText(const QString& text, const TColumnSums& sums, const QString& displayFormat,
                bool pageSum) {
    const QString name = pageSum ? QStringLiteral("Sumpage") : QStringLiteral("SumAll");
    const QString errorPrompt = QStringLiteral("统计时发生错误，请检查`%1()设置是否正确").arg(name);
    const QString empty = pageSum ? QString() : QStringLiteral("0");
    // The list lies between the first "(" and the first ")" after it; anything after the close is
    // ignored.
    const qsizetype open = text.indexOf(u'(');
    const qsizetype close = text.indexOf(u')', open + 1);
    if (close < 0) {
        ShowSumPrompt(errorPrompt);
        return empty;
    }
    const std::optional<sys::Money> value =
        EvaluateSumList(text.mid(open + 1, close - open - 1), sums,
                        QStringLiteral("模板中`%1()括号内参数不应为零").arg(name));
    if (!value)
        ShowSumPrompt(errorPrompt);
    // A failed list and a zero sum both give the empty text. For totals that is "0" and for page
    // sums nothing, so "`SUM(1-1)" shows "0" with no prompt.
    if (!value || value->IsZero())
        return empty;
    if (displayFormat == u"大写金额")
        return AmountToChinese(*value);
    return sys::FormatMoney(displayFormat, *value);
}

} // namespace kx
