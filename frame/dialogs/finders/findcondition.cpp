/*
 * Turns one find condition (a field rule, a relation and the window's box contents) into a SQL
 * piece whose value is bound to a named place, or into a refusal that carries a prompt and the box
 * to focus. BuildFindCondition makes one TPieceBuilder per input. Build picks a branch by the
 * field's trimmed, upper-cased find kind. Each branch checks its own boxes, shapes the value
 * through ValueForm or a form of its own, and ends in Refuse or in Done, which copies the values
 * Place collected. The free functions after the builder serve the readable side: date keys,
 * condition lines, first-line trimming and the text box's clean-up.
 */
#include "frame/dialogs/finders/findcondition.h"

#include "platform/sys/cp936.h"
#include "platform/sys/dateformat.h"

#include <QRegularExpression>

#include <algorithm>

namespace kx {
namespace {

// Prompts shared by several branches: the first for a blank value box, the second for a value that
// IsPlainNumber rejects.
const QString kValueMissing = QStringLiteral("必须有一个查找的值");
const QString kNotANumber = QStringLiteral("查找的值必须是数字");

// Accepts only the ASCII digits 0 to 9. An empty text passes, so YearMonth checks emptiness and
// length before calling it.
bool AllDigits(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool IsPlainNumber(const QString& text) {
    // Takes an optional minus, then digits with an optional point and more digits, or a point
    // followed by digits. "-12", "12.", "12.5" and ".5" pass; "+1", "1e3", "1,5" and "." fail.
    // Blanks around the text are ignored.
    static const QRegularExpression number(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+)$"));
    return number.match(text.trimmed()).hasMatch();
}

// A plain number's value: whole numbers as integers, as SQL reads them.
QVariant NumberValue(const QString& text) {
    bool whole = false;
    // toLongLong succeeds only for whole numbers within qint64. "42" binds as the integer 42,
    // while "12.5" and "12." fail here and bind as the doubles 12.5 and 12.0.
    const qint64 integer = text.trimmed().toLongLong(&whole);
    return whole ? QVariant(integer) : QVariant(text.trimmed().toDouble());
}

// An amount refused tells why in the amount reader's words, which follow
// "是错误的数据：" as in every amount box.
QString AmountRefusal(const QString& reason) {
    // An empty reason falls back to the plain not-a-number prompt.
    return reason.isEmpty() ? kNotANumber : QStringLiteral("查找的值是错误的数据：") + reason;
}

// Accepted stays false, and Piece, Values and Value stay empty, so a refusal never carries SQL.
TFindResult Refuse(const QString& prompt, TFindFocus focus) {
    TFindResult result;
    result.Prompt = prompt;
    result.Focus = focus;
    return result;
}

// Built for a single Build call. Kind and type code are trimmed and upper-cased once, so "ls " and
// "LS" reach the same branch. Outside the simple dialog the relation carries a trailing blank, so
// Join gives "F Like  :FIND" there and "F Like :FIND" in the simple dialog.
class TPieceBuilder {
public:
    // input.Field must not be null. The builder keeps references to the input and its field, so
    // both must outlive it.
    explicit TPieceBuilder(const TFindInput& input)
        : in_(input), field_(*input.Field), kind_(field_.FindKind.trimmed().toUpper()),
          typeCode_(field_.TypeCode.trimmed().toUpper()),
          relation_(input.Simple ? input.SqlRelation : input.SqlRelation + u' ') {}

    TFindResult Build();

private:
    QString Qualified(const QString& column) const {
        // Alias "a" and column "Name" give "a.Name"; without an alias the column stands alone.
        return field_.TableAlias.isEmpty() ? column : field_.TableAlias + u'.' + column;
    }
    // F is the field's own column and K the find-key column, which sub-selects and picked keys
    // compare instead.
    QString F() const { return Qualified(field_.FieldName); }
    QString K() const { return Qualified(field_.FindKey); }
    // Like is recognised case-insensitively. The other relations only reach Join as they stand.
    bool IsLike() const { return in_.SqlRelation.compare(u"Like", Qt::CaseInsensitive) == 0; }
    bool SqlServer() const { return in_.SqlType == urSql_Server; }
    QString Join(const QString& subject, const QString& value) const {
        return subject + u' ' + relation_ + u' ' + value;
    }
    // The place of the piece's value, the value kept for binding.
    QString Place(const QVariant& value) {
        // The map key is always ValueName, so a second call in one build would replace the first
        // value. Every branch calls this at most once.
        values_.insert(in_.ValueName, value);
        return u':' + in_.ValueName;
    }
    // The value's place, the value shaped by the relation and the type
    // code; false when a number is wanted and the value is none.
    bool ValueForm(const QString& value, QString& form);
    // The subject for a value form, wrapped in ISNULL where the dialect
    // needs it for a number.
    QString NumberSubject(const QString& subject) const;

    TFindResult Text(const QString& value, TFindFocus focus, const QString& closing);
    TFindResult YearMonth();
    TFindResult Date();
    TFindResult SubSelect();
    TFindResult PickedFilter();
    TFindResult PickedKey();
    TFindResult DateBoxValue();
    TFindResult PickedId();

    bool DateBoxMissing(TFindResult& refusal) const;
    // Values is a copy of the places filled so far. A piece may be empty and still be accepted, as
    // Build's fall-through cases show.
    TFindResult Done(const QString& piece, const QString& value) const {
        TFindResult result;
        result.Accepted = true;
        result.Piece = piece;
        result.Values = values_;
        result.Value = value;
        return result;
    }

    const TFindInput& in_;
    const TFieldsData& field_;
    const QString kind_;
    const QString typeCode_;
    const QString relation_;
    // Filled by Place and copied into each accepted result.
    QVariantMap values_;
};

bool TPieceBuilder::ValueForm(const QString& value, QString& form) {
    // Like is checked before the type code, so any Like value is bound as text wrapped in % on
    // both sides, e.g. "ab" becomes "%ab%" even for a number field.
    if (IsLike()) {
        form = Place(u'%' + value + u'%');
    } else if (typeCode_ == u"C") {
        form = Place(value);
    } else {
        if (!IsPlainNumber(value))
            return false;
        form = Place(NumberValue(value));
    }
    return true;
}

QString TPieceBuilder::NumberSubject(const QString& subject) const {
    // ISNULL(subject,0) is used only when the value is bound as a number, the dialect is SQL
    // Server and the dialog is the multi-condition one. For example, Qty becomes "ISNULL(Qty,0)".
    const bool unquoted = !IsLike() && typeCode_ != u"C";
    return unquoted && SqlServer() && !in_.Simple
               ? QStringLiteral("ISNULL(") + subject + QStringLiteral(",0)")
               : subject;
}

bool TPieceBuilder::DateBoxMissing(TFindResult& refusal) const {
    // Only blanks count as missing. The refusal goes out through the parameter, and true tells the
    // caller to return it.
    if (!in_.DateText.trimmed().isEmpty())
        return false;
    refusal = Refuse(kValueMissing, TFindFocus::DateBox);
    return true;
}

TFindResult TPieceBuilder::Text(const QString& value, TFindFocus focus, const QString& closing) {
    // The blank check comes first, so an empty box gets the missing-value prompt rather than the
    // not-a-number one.
    if (value.trimmed().isEmpty())
        return Refuse(kValueMissing, focus);
    QString form;
    if (!ValueForm(value, form))
        return Refuse(kNotANumber, focus);
    // closing, as Build chooses it, follows the value's place. For example, kind T gives "Qty =
    // :FIND" and kind LS in the simple dialog gives "Qty = :FIND)".
    return Done(Join(NumberSubject(F()), form) + closing, value);
}

TFindResult TPieceBuilder::YearMonth() {
    const QString year = in_.Year.trimmed();
    const QString month = in_.Month.trimmed();
    if (year.isEmpty())
        return Refuse(QStringLiteral("必须有一个查找的年份"), TFindFocus::YearBox);
    // The year must be exactly four ASCII digits and the month exactly two, so "8" is refused and
    // "08" is accepted.
    if (year.size() != 4 || !AllDigits(year))
        return Refuse(QStringLiteral("错误的年份,正确的年份如2000年是:“2000”"),
                      TFindFocus::YearBox);
    if (month.isEmpty())
        return Refuse(QStringLiteral("必须有一个查找的月份"), TFindFocus::MonthBox);
    if (month.size() != 2 || !AllDigits(month))
        return Refuse(QStringLiteral("错误的月份,正确的月份如8月是:“08”"), TFindFocus::MonthBox);
    // The readable value, e.g. "2000年08月", shown on the condition's line.
    const QString value = year + QStringLiteral("年") + month + QStringLiteral("月");
    // A character column is compared with that readable text itself.
    if (typeCode_ == u"C")
        return Done(Join(F(), Place(value)), value);
    QString key;
    switch (in_.SqlType) {
    case urSql_Server:
        key = QStringLiteral("100 * Datepart(yy,%1) + Datepart(mm,%1)").arg(F());
        break;
    case urAccess:
        key = QStringLiteral("100 * YEAR(%1) + MONTH(%1)").arg(F());
        break;
    default:
        key = QStringLiteral("100 * EXTRACT(YEAR FROM %1) + EXTRACT(MONTH FROM %1)").arg(F());
        break;
    }
    // Otherwise each dialect turns the column into year*100+month and compares it with the same
    // number built from the boxes. Year "2000" and month "08" bind 200008.
    return Done(Join(key, Place(100 * year.toInt() + month.toInt())), value);
}

TFindResult TPieceBuilder::Date() {
    const QString text = in_.DateText.trimmed();
    if (text.isEmpty())
        return Refuse(QStringLiteral("必须有一个查找的日期"), TFindFocus::DateBox);
    QDate date;
    // The text must be exactly 10 characters and parse as a date, so "2000-8-8" is refused before
    // parsing.
    if (text.size() != 10 || !sys::TryStrToDate(text, date))
        return Refuse(QStringLiteral("错误的日期格式,正确的日期格式如2000年8月8日是:“2000-08-08”"),
                      TFindFocus::DateBox);
    // The readable value keeps the box's text untrimmed, while the bound text is trimmed.
    const QString value = in_.DateText;
    // 2000-08-08 gives 20000808, the same scale FindDateKey produces.
    const int number = 10000 * date.year() + 100 * date.month() + date.day();
    // DLS always ends with ")". Outside SQL Server it puts the date key of the unqualified find
    // key after the field's column.
    if (kind_ == u"DLS") {
        const QString compared =
            SqlServer()
                ? Join(F(), u' ' + Place(text))
                : Join(F() + u' ' + FindDateKey(field_.FindKey, in_.SqlType), Place(number));
        return Done(compared + u')', value);
    }
    // A character column in the multi-condition dialog, and any column on SQL Server, is compared
    // with the date text. Other dialects compare the column's date key with the number.
    if (typeCode_ == u"C" && !in_.Simple)
        return Done(Join(F(), Place(text)), value);
    if (SqlServer())
        return Done(Join(F(), u' ' + Place(text)), value);
    return Done(Join(FindDateKey(F(), in_.SqlType), Place(number)), value);
}

TFindResult TPieceBuilder::SubSelect() {
    TFindResult refusal;
    if (DateBoxMissing(refusal))
        return refusal;
    const QString value = in_.DateText;
    QString form;
    // The resulting shape is "K IN (SELECT col FROM table WHERE wherecol <relation> :FIND) ". The
    // ") " closing rides in the form so that Join places it after the value's place. Type codes C
    // and D bind the text; other codes need a plain number.
    if (IsLike())
        form = Place(u'%' + value + u'%') + QStringLiteral(") ");
    else if (typeCode_ == u"C" || typeCode_ == u"D")
        form = Place(value) + QStringLiteral(") ");
    else if (IsPlainNumber(value))
        form = Place(NumberValue(value)) + QStringLiteral(") ");
    else
        return Refuse(kNotANumber, TFindFocus::DateBox);
    const QString subject = K() + QStringLiteral(" IN (SELECT ") + field_.SubSelectColumn +
                            QStringLiteral(" FROM ") + field_.SubTable + QStringLiteral(" WHERE ") +
                            field_.SubWhereColumn;
    return Done(Join(subject, form), value);
}

TFindResult TPieceBuilder::PickedFilter() {
    TFindResult refusal;
    if (DateBoxMissing(refusal))
        return refusal;
    QString id = in_.PickedId;
    // PickedId is a template. Anything from the first "@" on is cut off, and the presence of "@"
    // marks the relation as fixed.
    const bool fixed = id.contains(u'@');
    if (fixed)
        id = id.left(id.indexOf(u'@'));
    const QString value = in_.DateText;
    QString form;
    if (!ValueForm(value, form))
        return Refuse(kNotANumber, TFindFocus::DateBox);
    const QString compared = Join(F(), form);
    // A "*" in the template is replaced by "F relation :FIND". For example, "Age>0 AND *@" gives
    // "Age>0 AND Qty = :FIND" in the simple dialog. Without "*" the template is the piece as it
    // stands, though Values still carries the bound value.
    const int star = id.indexOf(u'*');
    TFindResult result =
        Done(star >= 0 ? (id.left(star) + compared + id.mid(star + 1)).trimmed() : id, value);
    result.RelationFixed = fixed;
    result.RelationFreed = !fixed;
    return result;
}

TFindResult TPieceBuilder::PickedKey() {
    TFindResult refusal;
    if (DateBoxMissing(refusal))
        return refusal;
    if (in_.PickedId.isEmpty())
        return Refuse(QStringLiteral("必须从弹出的窗口里选择一个值"), TFindFocus::DateBox);
    // The date box must still hold exactly the text the popup returned. The value bound is
    // PickedId, not the shown text. Like only appends %, giving a prefix match.
    if (in_.DateText != in_.PickedValue)
        return Refuse(QStringLiteral("选择出来的值不能改变"), TFindFocus::DateBox);
    const QString id = Place(IsLike() ? in_.PickedId + u'%' : in_.PickedId);
    // ELS closes with ")"; ESB does not.
    return Done(Join(K(), id) + (kind_ == u"ELS" ? QStringLiteral(")") : QString()), in_.DateText);
}

TFindResult TPieceBuilder::DateBoxValue() {
    TFindResult refusal;
    if (DateBoxMissing(refusal))
        return refusal;
    QString form;
    if (!ValueForm(in_.DateText, form))
        return Refuse(kNotANumber, TFindFocus::DateBox);
    // The date box value follows ValueForm's rules; only LDT appends ")".
    return Done(Join(F(), form) + (kind_ == u"LDT" ? QStringLiteral(")") : QString()),
                in_.DateText);
}

TFindResult TPieceBuilder::PickedId() {
    TFindResult refusal;
    if (DateBoxMissing(refusal))
        return refusal;
    // BS uses the picked ID itself as the piece and binds nothing.
    if (kind_ == u"BS")
        return Done(in_.PickedId, in_.DateText);
    // LBS puts the unqualified field name in front of the ID and closes with ")".
    if (kind_ == u"LBS")
        return Done(field_.FieldName + in_.PickedId + u')', in_.DateText);
    // Remaining callers (BT) always match with LIKE and %text%, whatever relation was chosen.
    return Done(F() + QStringLiteral(" LIKE ") + Place(u'%' + in_.DateText.trimmed() + u'%'),
                in_.DateText);
}

TFindResult TPieceBuilder::Build() {
    // The simple dialog closes with ")" and the multi-condition one with ") ", matching the
    // spacing of relation_.
    const QString closing = in_.Simple ? QStringLiteral(")") : QStringLiteral(") ");
    // For T and LS, a refusal from the amount reader is reported before the blank and number
    // checks.
    if ((kind_ == u"T" || kind_ == u"LS") && in_.TextRefused)
        return Refuse(AmountRefusal(in_.TextRefusal), TFindFocus::TextBox);
    if (kind_ == u"T")
        return Text(in_.Text, TFindFocus::TextBox, QString());
    if (kind_ == u"LS")
        return Text(in_.Text, TFindFocus::TextBox, closing);
    if (kind_ == u"Y")
        return YearMonth();
    if (kind_ == u"D" || kind_ == u"DLS")
        return Date();
    if (kind_ == u"B" || kind_ == u"S")
        return Text(in_.ChoiceText, TFindFocus::ChoiceBox, QString());
    if (kind_ == u"DS")
        return SubSelect();
    if (kind_ == u"BF")
        return PickedFilter();
    if (kind_ == u"ES" || kind_ == u"ELS")
        return PickedKey();
    if (kind_ == u"DSF" || kind_ == u"DT")
        return DateBoxValue();
    if (kind_ == u"BS")
        return PickedId();
    // The kinds after this check exist only in the multi-condition dialog. The simple dialog, like
    // any unknown kind at the end, gets an accepted result with an empty piece.
    if (in_.Simple)
        return Done(QString(), QString());
    if (kind_ == u"BLS")
        return Text(in_.ChoiceText, TFindFocus::ChoiceBox, QStringLiteral(") "));
    if (kind_ == u"ESB")
        return PickedKey();
    if (kind_ == u"LDT")
        return DateBoxValue();
    if (kind_ == u"LBS" || kind_ == u"BT")
        return PickedId();
    return Done(QString(), QString());
}

} // namespace

TFindResult BuildFindCondition(const TFindInput& input) {
    // A fresh builder per call, so values never carry over between conditions.
    return TPieceBuilder(input).Build();
}

QString FindDateKey(const QString& column, TSqlType sqlType) {
    // Access uses YEAR, MONTH and DAY, and every other dialect uses EXTRACT. Either way 2000-08-08
    // evaluates to 20000808, the number Date binds.
    if (sqlType == urAccess)
        return QStringLiteral("(10000 * YEAR(%1) +100 * MONTH(%1)) + DAY(%1)").arg(column);
    return QStringLiteral("(10000 * EXTRACT(YEAR FROM %1) +100 * EXTRACT(Month FROM %1)) + "
                          "EXTRACT(DAY FROM %1)")
        .arg(column);
}

QString FindConditionLine(const QString& logicWord, const QString& fieldText,
                          const QString& relationText, bool relationFixed, const QString& value) {
    // The first line gets a single blank as its lead. With a logic word, "并且", "Name", "相似" and
    // "ab" give " 并且 Name 相似 ab".
    const QString lead = logicWord.isEmpty() ? QStringLiteral(" ") : u' ' + logicWord + u' ';
    // A fixed relation always reads "等于", whatever relationText says.
    if (relationFixed)
        return (logicWord.isEmpty() ? lead : lead + u' ') + fieldText + QStringLiteral(" 等于 ") +
               value;
    return lead + fieldText + u' ' + relationText + u' ' + value;
}

QString AsFirstFindLine(const QString& line) {
    // Strips a leading " 并且 " or " 或着 " and keeps one leading blank, matching FindConditionLine's
    // first-line lead. " 并且 Name 相似 ab" becomes " Name 相似 ab". Lines with any other start come
    // back unchanged.
    for (const QString& word : {QStringLiteral(" 并且 "), QStringLiteral(" 或着 ")})
        if (line.startsWith(word))
            return u' ' + line.mid(word.size()).trimmed();
    return line;
}

QString CleanFindText(const QString& text, bool simple) {
    // Keeps what follows the first separator, trimmed and cut to 200 cp936 bytes. A text without
    // the separator comes back untouched.
    const auto after = [](QString t, const QString& separator) {
        const qsizetype at = t.indexOf(separator);
        if (at < 0)
            return t;
        return cp936::CutToBytes(t.mid(at + separator.size()), 200).trimmed();
    };
    QString t = text.trimmed();
    // Only the simple dialog cuts at the first full-width question mark.
    if (simple && t.contains(u"？"))
        t = t.left(t.indexOf(u"？"));
    // Up to two full-width semicolon cuts, then an ASCII "?" cut, then up to three ASCII ";" cuts.
    // For example, "a;b;c" becomes "b;c" and then "c".
    for (int i = 0; i < 2; ++i)
        t = after(t, QStringLiteral("；"));
    if (t.contains(u'?'))
        t = t.left(t.indexOf(u'?'));
    for (int i = 0; i < 3; ++i)
        t = after(t, QStringLiteral(";"));
    return t;
}

} // namespace kx
