/*
 * Rewrites desktop-dialect SQL into SQLite's in two passes. Translate walks the text character by
 * character: it copies literals and quoted names untouched, rewrites SUBSTRING and EXTRACT calls
 * (recursing into their arguments), splits double dashes and drops a .DB suffix after a word. If
 * the result holds a slash, DateLiteralRewriter tokenizes it, builds the SELECT scopes and the
 * tables each one names, finds the column that each M/D/YYYY literal meets, and uses the
 * TColumnLookup's declared type to pick the stored form. ParamNames scans text the same way for
 * :NAME parameters.
 */
#include "platform/db/sql/sqltranslate.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace kx::db {
namespace {

// A dollar sign counts as part of a word, so x$y is read as one identifier.
bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Index just past the literal or quoted name that starts at `at`.
qsizetype SkipQuoted(QStringView sql, qsizetype at) {
    const QChar quote = sql[at];
    qsizetype i = at + 1;
    while (i < sql.size()) {
        if (sql[i] == quote) {
            // A doubled quote is an escaped quote inside the same literal, so 'it''s' ends only
            // after its last quote.
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    // An unclosed quote runs to the end of the text, so the rest is treated as part of the
    // literal.
    return i;
}

qsizetype SkipSpaces(QStringView sql, qsizetype at) {
    while (at < sql.size() && sql[at].isSpace())
        ++at;
    return at;
}

qsizetype WordEnd(QStringView sql, qsizetype at) {
    while (at < sql.size() && IsWordChar(sql[at]))
        ++at;
    return at;
}

// Index of the ")" closing the "(" at `open`, or -1.
qsizetype MatchingParen(QStringView sql, qsizetype open) {
    // The first character is the '(' itself, so depth is 1 after it and the match is found when
    // depth falls back to 0; quoted text is skipped so 'a)b' does not count.
    int depth = 0;
    qsizetype i = open;
    while (i < sql.size()) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            i = SkipQuoted(sql, i);
            continue;
        }
        if (c == u'(')
            ++depth;
        else if (c == u')' && --depth == 0)
            return i;
        ++i;
    }
    // Returns -1 when the text ends before the parentheses balance.
    return -1;
}

// Start of the keyword (a whole word) at parenthesis depth 0 of `text`, from
// `from` on, or -1.
qsizetype FindKeyword(QStringView text, QStringView keyword, qsizetype from = 0) {
    int depth = 0;
    qsizetype i = from;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            i = SkipQuoted(text, i);
            continue;
        }
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (IsWordChar(c)) {
            const qsizetype end = WordEnd(text, i);
            // Only whole words outside any parentheses match, so FROMX or a FROM inside a nested
            // (SELECT ... FROM t) is not taken.
            if (depth == 0 && text.sliced(i, end - i).compare(keyword, Qt::CaseInsensitive) == 0)
                return i;
            i = end;
            continue;
        }
        ++i;
    }
    return -1;
}

// Declared ahead because the call translators recurse into Translate for their argument text.
QString Translate(QStringView sql);

// SUBSTRING(x FROM a FOR b), or SUBSTRING(x, a, b); `args` is the text
// between the parentheses.
QString TranslateSubstring(QStringView args) {
    const qsizetype from = FindKeyword(args, u"FROM");
    // Without FROM the arguments are taken as already comma-separated, and only the text inside
    // them is translated.
    if (from < 0)
        return QStringLiteral("substr(") + Translate(args).trimmed() + u')';
    // FOR is searched only after FROM's four letters. For "name FROM 2 FOR 3", from is 5 and forAt
    // is 12, so the parts are "name", "2" and "3", giving substr(name,2,3).
    const qsizetype forAt = FindKeyword(args, u"FOR", from + 4);
    QString result = QStringLiteral("substr(") + Translate(args.first(from)).trimmed() + u',';
    // Without FOR the substring runs to the end, so substr gets two arguments.
    if (forAt < 0)
        return result + Translate(args.sliced(from + 4)).trimmed() + u')';
    return result + Translate(args.sliced(from + 4, forAt - from - 4)).trimmed() + u',' +
           Translate(args.sliced(forAt + 3)).trimmed() + u')';
}

// EXTRACT(YEAR FROM x); other parts are left to SQLite to refuse.
QString TranslateExtract(QStringView args, bool& translated) {
    const qsizetype from = FindKeyword(args, u"FROM");
    // Cleared first so that every early return reports that the call stays as written.
    translated = false;
    if (from < 0)
        return {};
    // Upper-cased so that year, Year and YEAR all match.
    const QString part = args.first(from).trimmed().toString().toUpper();
    const char* format = part == u"YEAR"    ? "%Y"
                         : part == u"MONTH" ? "%m"
                         : part == u"DAY"   ? "%d"
                                            : nullptr;
    if (!format)
        return {};
    translated = true;
    // EXTRACT(MONTH FROM d) becomes CAST(strftime('%m',d) AS INTEGER); the cast turns strftime's
    // "03" into 3.
    return QStringLiteral("CAST(strftime('%1',").arg(QLatin1String(format)) +
           Translate(args.sliced(from + 4)).trimmed() + QStringLiteral(") AS INTEGER)");
}

// A function call translated as a whole, or an empty string.
QString TranslateCall(QStringView sql, QStringView word, qsizetype afterWord, qsizetype& end) {
    const bool substring = word.compare(u"SUBSTRING", Qt::CaseInsensitive) == 0;
    const bool extract = word.compare(u"EXTRACT", Qt::CaseInsensitive) == 0;
    // Only these two names are treated as calls; any other word is copied by Translate as it
    // stands.
    if (!substring && !extract)
        return {};
    const qsizetype open = SkipSpaces(sql, afterWord);
    // The name must be followed by '(', after optional spaces; a column named SUBSTRING with no
    // parenthesis after it is left alone.
    if (open >= sql.size() || sql[open] != u'(')
        return {};
    const qsizetype close = MatchingParen(sql, open);
    // A call with no closing parenthesis is copied as plain words and characters.
    if (close < 0)
        return {};
    const QStringView args = sql.sliced(open + 1, close - open - 1);
    QString result;
    if (substring) {
        result = TranslateSubstring(args);
    } else {
        bool translated = false;
        result = TranslateExtract(args, translated);
        if (!translated)
            return {};
    }
    // end points past the ')', so Translate resumes after the whole call.
    end = close + 1;
    return result;
}

bool IsDbSuffix(QStringView sql, qsizetype at) {
    // Matches .DB in any case only where it ends the word: T.DB matches, while T.DBX and T.DB2 do
    // not.
    return at + 3 <= sql.size() && sql[at] == u'.' &&
           sql.sliced(at + 1, 2).compare(u"DB", Qt::CaseInsensitive) == 0 &&
           (at + 3 == sql.size() || !IsWordChar(sql[at + 3]));
}

QString Translate(QStringView sql) {
    QString out;
    out.reserve(sql.size() + 16);
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = SkipQuoted(sql, i);
            out += sql.sliced(i, end - i);
            i = end;
        } else if (c == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
            out += QStringLiteral("- ");
            ++i;
        } else if (IsWordChar(c)) {
            const qsizetype wordEnd = WordEnd(sql, i);
            const QStringView word = sql.sliced(i, wordEnd - i);
            qsizetype callEnd = 0;
            // Each word is offered to TranslateCall first; a non-empty result replaces the whole
            // call, parentheses included.
            const QString call = TranslateCall(sql, word, wordEnd, callEnd);
            if (!call.isEmpty()) {
                out += call;
                i = callEnd;
                continue;
            }
            out += word;
            // The three characters of a .DB suffix are stepped over and not copied, so T.DB
            // becomes T.
            i = IsDbSuffix(sql, wordEnd) ? wordEnd + 3 : wordEnd;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

enum class DateKind { None, Date, DateTime };

// Read as the fields read declared types: a date-time before a date.
DateKind KindOfDeclaredType(const QString& declared) {
    // DATETIME and TIMESTAMP are checked before DATE, because DATETIME also contains DATE.
    const QString type = declared.toUpper();
    if (type.contains(u"DATETIME") || type.contains(u"TIMESTAMP"))
        return DateKind::DateTime;
    return type.contains(u"DATE") ? DateKind::Date : DateKind::None;
}

// The date a whole literal 'M/D/YYYY' stands for; invalid for any other.
QDate DialectDate(QStringView literal) {
    // The whole token, quotes included, must match. Spaces just inside the quotes are allowed, the
    // year needs four digits, and the captures read as month, day, year.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^'\s*(\d{1,2})/(\d{1,2})/(\d{4})\s*'$)"));
    const QRegularExpressionMatch match = pattern.match(literal);
    if (!match.hasMatch())
        return {};
    // QDate rejects impossible values such as month 13 or day 31 of month 4; the invalid date
    // leaves the literal as text.
    return QDate(match.capturedView(3).toInt(), match.capturedView(1).toInt(),
                 match.capturedView(2).toInt());
}

// start and end are offsets into the tokenized text, end exclusive; scope and open keep their
// defaults until ReadStructure fills them.
struct Token {
    enum Kind { Word, Name, Literal, Symbol };
    Kind kind;
    qsizetype start;
    qsizetype end;
    // The SELECT (or the statement) the token belongs to, and the "(" it
    // stands directly in (-1 at the top).
    int scope = 0;
    qsizetype open = -1;
};

QList<Token> Tokenize(QStringView sql) {
    // Two-character operators stay one symbol, so '<=' is not read as '<' then '='; any other
    // character is a one-character symbol.
    static const QStringView pairs[] = {u"<=", u">=", u"<>", u"!=", u"==", u"||"};
    QList<Token> tokens;
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token token{Token::Symbol, i, i + 1};
        if (c == u'\'' || c == u'"') {
            // Double quotes make a Name and single quotes a Literal; each spans to its closing
            // quote through SkipQuoted.
            token = {c == u'"' ? Token::Name : Token::Literal, i, SkipQuoted(sql, i)};
        } else if (IsWordChar(c)) {
            // Digits are word characters, so a number such as 42 is a Word too; IsIdentifier tells
            // the two apart by the first character.
            token = {Token::Word, i, WordEnd(sql, i)};
        } else if (i + 1 < sql.size() && std::find(std::begin(pairs), std::end(pairs),
                                                   sql.sliced(i, 2)) != std::end(pairs)) {
            token.end = i + 2;
        }
        tokens.append(token);
        i = token.end;
    }
    return tokens;
}

// Finds the date-shaped literals of one translated statement text that meet
// a date or date-time column, and writes them as stored dates.
class DateLiteralRewriter {
public:
    // sql_ and columns_ are held by reference, so both must outlive the rewriter; TranslateSql
    // builds it and calls Rewrite within one expression.
    DateLiteralRewriter(const QString& sql, const TColumnLookup& columns)
        : sql_(sql), columns_(columns), tokens_(Tokenize(sql)) {}

    QString Rewrite() {
        QString out;
        qsizetype copied = 0;
        // Text between rewritten literals is copied unchanged, and each stored date is spliced in
        // at its literal's place.
        for (qsizetype i = 0; i < tokens_.size(); ++i) {
            if (tokens_[i].kind != Token::Literal)
                continue;
            const QString date = StoredDate(i);
            if (date.isEmpty())
                continue;
            out += QStringView(sql_).sliced(copied, tokens_[i].start - copied);
            out += date;
            copied = tokens_[i].end;
        }
        // With nothing rewritten the text comes back as is; otherwise the tail after the last
        // rewritten literal is appended.
        return copied == 0 ? sql_ : out.append(QStringView(sql_).sliced(copied));
    }

private:
    struct TableRef {
        QString table;
        QString alias;
    };
    struct Scope {
        int parent;
        QList<TableRef> tables;
    };
    // The column a literal meets: a name, perhaps qualified, looked up from
    // its scope outwards; or a column of a named table.
    struct Target {
        // An INSERT target is given a table and keeps scope -1, so Resolve looks it up directly.
        int scope = -1;
        QString qualifier;
        QString column;
        QString table;
    };

    QString Text(qsizetype k) const {
        const Token& token = tokens_[k];
        const QStringView text = QStringView(sql_).sliced(token.start, token.end - token.start);
        if (token.kind != Token::Name)
            return text.toString();
        // Strips the quotes of a Name and undoes doubled quotes, so "a""b" reads a"b; other tokens
        // come back as written.
        QStringView name = text.sliced(1);
        // A name left unclosed has no closing quote to chop.
        if (name.endsWith(u'"'))
            name.chop(1);
        return name.toString().replace(QStringLiteral("\"\""), QStringLiteral("\""));
    }
    bool IsSymbol(qsizetype k, QStringView symbol) const {
        // The range checks let callers probe k-1, k-2 or k+1 freely at either end of the token
        // list.
        return k >= 0 && k < tokens_.size() && tokens_[k].kind == Token::Symbol &&
               QStringView(sql_).sliced(tokens_[k].start, tokens_[k].end - tokens_[k].start) ==
                   symbol;
    }
    bool IsWord(qsizetype k, QStringView word) const {
        return k >= 0 && k < tokens_.size() && tokens_[k].kind == Token::Word &&
               QStringView(sql_)
                       .sliced(tokens_[k].start, tokens_[k].end - tokens_[k].start)
                       .compare(word, Qt::CaseInsensitive) == 0;
    }
    bool IsIdentifier(qsizetype k) const {
        // A Word that starts with a digit is a number, not an identifier.
        return k >= 0 && k < tokens_.size() &&
               (tokens_[k].kind == Token::Name ||
                (tokens_[k].kind == Token::Word && !sql_[tokens_[k].start].isDigit()));
    }
    bool IsComparison(qsizetype k) const {
        static const QStringView operators[] = {u"=", u"==", u"<>", u"!=",
                                                u"<", u"<=", u">",  u">="};
        return std::any_of(std::begin(operators), std::end(operators),
                           [&](QStringView op) { return IsSymbol(k, op); });
    }
    bool IsClauseWord(qsizetype k) const {
        // Words that may follow a table reference without being its alias: in FROM t WHERE, WHERE
        // must not become t's alias.
        static const QStringView words[] = {
            u"WHERE",   u"SET",   u"ON",      u"USING",  u"JOIN",      u"INNER",  u"LEFT",
            u"RIGHT",   u"FULL",  u"OUTER",   u"CROSS",  u"NATURAL",   u"ORDER",  u"GROUP",
            u"HAVING",  u"LIMIT", u"UNION",   u"EXCEPT", u"INTERSECT", u"VALUES", u"SELECT",
            u"DEFAULT", u"NOT",   u"INDEXED", u"WINDOW", u"RETURNING"};
        return std::any_of(std::begin(words), std::end(words),
                           [&](QStringView word) { return IsWord(k, word); });
    }

    QString StoredDate(qsizetype literal) {
        const Token& token = tokens_[literal];
        const QDate date =
            DialectDate(QStringView(sql_).sliced(token.start, token.end - token.start));
        if (!date.isValid())
            return {};
        // The cheap date check runs first, so the structure is read only once a date-shaped
        // literal appears, and only once per rewriter.
        if (scopes_.isEmpty())
            ReadStructure();
        Target target;
        if (!FindTarget(literal, target))
            return {};
        switch (Resolve(target)) {
        case DateKind::Date:
            // QDate's ISO form gives 'YYYY-MM-DD'; a date-time column gets the same date at
            // midnight.
            return u'\'' + date.toString(Qt::ISODate) + u'\'';
        case DateKind::DateTime:
            return u'\'' + date.toString(Qt::ISODate) + QStringLiteral(" 00:00:00'");
        case DateKind::None:
            break;
        }
        return {};
    }

    // Scopes, the "(" each token stands in, and the tables each scope names.
    void ReadStructure() {
        // Scope 0 is the first statement's top level, with no parent.
        scopes_.append(Scope{-1, {}});
        QList<qsizetype> opens;
        QList<int> scopeStack{0};
        for (qsizetype k = 0; k < tokens_.size(); ++k) {
            // Each token takes the innermost open '(' and the current scope before it acts, so a
            // '(' belongs to the scope outside it.
            tokens_[k].open = opens.isEmpty() ? -1 : opens.last();
            tokens_[k].scope = scopeStack.last();
            if (IsSymbol(k, u"(")) {
                opens.append(k);
                // A '(' directly followed by SELECT opens a child of the current scope. Any other
                // '(' keeps the current scope but is still pushed, so its ')' pops in step.
                if (IsWord(k + 1, u"SELECT"))
                    scopes_.append(Scope{scopeStack.last(), {}});
                scopeStack.append(IsWord(k + 1, u"SELECT") ? int(scopes_.size() - 1)
                                                           : scopeStack.last());
            } else if (IsSymbol(k, u")") && !opens.isEmpty()) {
                opens.removeLast();
                scopeStack.removeLast();
            } else if (IsSymbol(k, u";") && opens.isEmpty()) {
                scopes_.append(Scope{-1, {}});
                scopeStack = {int(scopes_.size() - 1)};
            }
        }
        // Second pass, once every token's scope is known: each FROM, JOIN, UPDATE or INTO records
        // the table after it in its own scope. Only FROM goes on over a comma list, so FROM a x, b
        // y records both.
        for (qsizetype k = 0; k < tokens_.size(); ++k) {
            const bool from = IsWord(k, u"FROM");
            if (!from && !IsWord(k, u"JOIN") && !IsWord(k, u"UPDATE") && !IsWord(k, u"INTO"))
                continue;
            qsizetype next = ReadTableRef(k + 1, tokens_[k].scope);
            while (from && IsSymbol(next, u","))
                next = ReadTableRef(next + 1, tokens_[k].scope);
        }
    }

    // "table [[AS] alias]" at k; the index after it.
    qsizetype ReadTableRef(qsizetype k, int scope) {
        // Nothing is recorded when no identifier follows, as in FROM (SELECT ...).
        if (!IsIdentifier(k))
            return k;
        TableRef ref{Text(k), {}};
        ++k;
        // For s.t the part after the dot replaces the first as the table name.
        if (IsSymbol(k, u".") && IsIdentifier(k + 1)) {
            ref.table = Text(k + 1);
            k += 2;
        }
        if (IsWord(k, u"AS"))
            ++k;
        // The alias may come with or without AS; a clause word after the table ends the reference
        // instead.
        if (IsIdentifier(k) && !IsClauseWord(k))
            ref.alias = Text(k++);
        scopes_[scope].tables.append(ref);
        return k;
    }

    // A column name, perhaps qualified, that ends at `k`.
    bool ColumnEndingAt(qsizetype k, Target& target) const {
        // Serves literals that follow their operator: the column is the identifier just before,
        // qualified when "q." precedes it, as in q.c = '...'.
        if (!IsIdentifier(k))
            return false;
        target.scope = tokens_[k].scope;
        target.column = Text(k);
        if (IsSymbol(k - 1, u".") && IsIdentifier(k - 2))
            target.qualifier = Text(k - 2);
        return true;
    }

    // A column name, perhaps qualified, that starts at `k` and is no call.
    bool ColumnStartingAt(qsizetype k, Target& target) const {
        if (!IsIdentifier(k))
            return false;
        const bool qualified = IsSymbol(k + 1, u".") && IsIdentifier(k + 2);
        const qsizetype column = qualified ? k + 2 : k;
        // A following '(' marks a function call, and a following '.' means a longer dotted name,
        // so neither is taken as the column.
        if (IsSymbol(column + 1, u"(") || IsSymbol(column + 1, u"."))
            return false;
        target.scope = tokens_[k].scope;
        target.column = Text(column);
        if (qualified)
            target.qualifier = Text(k);
        return true;
    }

    bool FindTarget(qsizetype k, Target& target) const {
        // The cases are tried in order: an operator before the literal (which also covers SET c =
        // ...), an operator after it, BETWEEN bounds, an IN list, then an INSERT's VALUES.
        if (IsComparison(k - 1))
            return ColumnEndingAt(k - 2, target);
        if (IsComparison(k + 1))
            return ColumnStartingAt(k + 2, target);
        qsizetype between = -1;
        // In c BETWEEN 'x' AND 'y', BETWEEN is at k-1 for the first bound and at k-3 for the
        // second; a NOT before BETWEEN is stepped over to reach the column.
        if (IsWord(k - 1, u"BETWEEN"))
            between = k - 1;
        else if (IsWord(k - 1, u"AND") && IsWord(k - 3, u"BETWEEN"))
            between = k - 3;
        if (between >= 0)
            return ColumnEndingAt(IsWord(between - 1, u"NOT") ? between - 2 : between - 1, target);
        // The remaining cases need the literal to be a whole item of a parenthesized list, not
        // part of an expression within it.
        if (!IsListItem(k))
            return false;
        const qsizetype open = tokens_[k].open;
        // An IN list of values points at the column before IN, stepping over NOT; an IN over a
        // subquery is not a target.
        if (IsWord(open - 1, u"IN") && !IsWord(open + 1, u"SELECT"))
            return ColumnEndingAt(IsWord(open - 2, u"NOT") ? open - 3 : open - 2, target);
        return InsertTarget(k, target);
    }

    // The literal is a whole item of the list in its parentheses.
    bool IsListItem(qsizetype k) const {
        const qsizetype open = tokens_[k].open;
        // The next token must stand in the same '(', so that a ')' or ',' of an inner group does
        // not count.
        return open >= 0 && (k - 1 == open || IsSymbol(k - 1, u",")) &&
               (IsSymbol(k + 1, u",") || IsSymbol(k + 1, u")")) && tokens_[k + 1].open == open;
    }

    // The column of an INSERT that a value of its VALUES stands for: by
    // position in the column list, or in the table's declared order.
    bool InsertTarget(qsizetype k, Target& target) const {
        const qsizetype open = tokens_[k].open;
        qsizetype before = open - 1;
        // Steps back over earlier groups of a multi-row VALUES, so in VALUES (...), (...) the
        // second group still finds VALUES.
        while (IsSymbol(before, u",") && IsSymbol(before - 1, u")"))
            before = tokens_[before - 1].open - 1;
        if (!IsWord(before, u"VALUES"))
            return false;
        qsizetype position = 0;
        // Counts only the commas at this list's own level. In VALUES (1, f(2,3), 'x') the commas
        // inside f are skipped, so the literal is at position 2.
        for (qsizetype j = open + 1; j < k; ++j)
            position += IsSymbol(j, u",") && tokens_[j].open == open;
        QStringList names;
        qsizetype table = before - 1;
        // A ')' before VALUES closes the column list; its top-level identifiers give the names in
        // order, and the table stands before its '('.
        if (IsSymbol(table, u")")) {
            const qsizetype list = tokens_[table].open;
            for (qsizetype j = list + 1; j < table; ++j) {
                if (IsIdentifier(j) && tokens_[j].open == list)
                    names.append(Text(j));
            }
            table = list - 1;
        }
        if (!IsIdentifier(table))
            return false;
        target.table = Text(table);
        // Without a column list, the table's declared column order gives the names.
        if (names.isEmpty()) {
            for (const TDeclaredColumn& column : columns_(target.table))
                names.append(column.Name);
        }
        // A value past the last column leaves the literal as text.
        if (position >= names.size())
            return false;
        target.column = names[position];
        return true;
    }

    DateKind KindIn(const QString& table, const QString& column, bool& found) const {
        for (const TDeclaredColumn& declared : columns_(table)) {
            // Names compare ignoring case, and the first match gives the type; found tells callers
            // whether the table has the column at all.
            if (declared.Name.compare(column, Qt::CaseInsensitive) == 0) {
                found = true;
                return KindOfDeclaredType(declared.Type);
            }
        }
        found = false;
        return DateKind::None;
    }

    // An unqualified name belongs to the first table of the nearest scope
    // that has such a column; a qualifier names an alias or a table.
    DateKind Resolve(const Target& target) const {
        bool found = false;
        // An INSERT target names its table outright, so no scope is searched.
        if (!target.table.isEmpty())
            return KindIn(target.table, target.column, found);
        // Walks from the literal's scope out through the parents to its statement's root, whose
        // parent is -1.
        for (int scope = target.scope; scope >= 0; scope = scopes_[scope].parent) {
            for (const TableRef& ref : scopes_[scope].tables) {
                if (!target.qualifier.isEmpty()) {
                    // A qualifier matches a reference's alias or its table name; the first match
                    // decides, even when that table lacks the column.
                    if (ref.alias.compare(target.qualifier, Qt::CaseInsensitive) == 0 ||
                        ref.table.compare(target.qualifier, Qt::CaseInsensitive) == 0)
                        return KindIn(ref.table, target.column, found);
                    continue;
                }
                // An unqualified name goes to the first table, in scope order, that has such a
                // column, before any outer scope is tried.
                const DateKind kind = KindIn(ref.table, target.column, found);
                if (found)
                    return kind;
            }
        }
        // A qualifier that names no reference in any scope is tried as a table name itself.
        if (!target.qualifier.isEmpty())
            return KindIn(target.qualifier, target.column, found);
        return DateKind::None;
    }

    const QString& sql_;
    const TColumnLookup& columns_;
    QList<Token> tokens_;
    QList<Scope> scopes_;
};

} // namespace

QString TranslateSql(const QString& sql, const TColumnLookup& columns) {
    // Translation runs first, so the rewriter sees SQLite text; with no '/' anywhere no date
    // literal can need rewriting, and tokenizing is skipped.
    const QString translated = Translate(sql);
    if (!translated.contains(u'/'))
        return translated;
    return DateLiteralRewriter(translated, columns).Rewrite();
}

QStringList ParamNames(const QString& sql) {
    QStringList names;
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        // Literals and quoted names are skipped, so ':x' inside quotes is not a parameter.
        if (c == u'\'' || c == u'"') {
            i = SkipQuoted(sql, i);
        } else if (c == u':' && i + 1 < sql.size() && IsWordChar(sql[i + 1])) {
            const qsizetype end = WordEnd(sql, i + 1);
            const QString name = sql.sliced(i + 1, end - i - 1);
            // Names compare ignoring case, so :Id then :ID count once, under the first spelling.
            if (!names.contains(name, Qt::CaseInsensitive))
                names.append(name);
            i = end;
        } else if (IsWordChar(c)) {
            i = WordEnd(sql, i);
        } else {
            ++i;
        }
    }
    return names;
}

} // namespace kx::db
