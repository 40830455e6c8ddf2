#pragma once
// What a number box of a working window takes, the same for every kind of
// amount: the full-width figures an input method types are its figures,
// typed or pasted, and any other key or pasted text is refused by the box's
// caption. A refused paste is told where it comes in and leaves what the
// box held; a refused key stays where it was typed, with the figures before
// it, and the record's write refuses the box by its caption until it is
// mended. What the box then shows is what its window stores.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

namespace kx::test {

struct NumberEntryCase {
    const char* held; // typed first, ASCII
    const char* input;
    bool pasted; // by Ctrl+V over the whole text, else typed key by key
    const char* shown;
    const char* refusal; // what follows "是错误的数据："; empty: none
    double stored;
};

inline constexpr NumberEntryCase kNumberEntryCases[] = {
    {"", "１２３", false, "123", "", 123},
    {"5", "1e", false, "1e", "不能输入“e”", 1},
    {"5", "12a", false, "12a", "不能输入“a”", 12},
    {"5", "1 0", false, "1 0", "不能输入空格", 1},
    {"", "－１，２３４．５", false, "-1,234.5", "", -1234.5},
    {"", "１２３．４５", true, "123.45", "", 123.45},
    {"5", "1e3", true, "5", "不能输入“e”", 5},
    {"5", "12a", true, "5", "不能输入“a”", 5},
    {"", "１２，３４５．６７", false, "12,345.67", "", 12345.67},
    {"", "12,345.67", true, "12,345.67", "", 12345.67},
};

// Texts an amount box shows as typed and refuses by its caption when the
// record is written, storing nothing: a comma stands only between groups of
// three digits left of the point, so 12,5 is never 125.
inline constexpr const char* kMisplacedCommas[] = {"12,5", "1,2,3", ",5", "12,34.5"};

inline QString MisplacedCommaRefusal(const QString& caption) {
    return caption + QStringLiteral("是错误的数据：逗号只能用于整数部分的三位分节");
}

// Keys as an input method in full-width mode sends them: each carries its
// character, whatever its width.
inline void TypeAnyWidth(QWidget* box, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Types the text over the whole of the focused box, key by key.
inline void Retype(QLineEdit* box, const QString& text) {
    box->selectAll();
    TypeAnyWidth(box, text);
    QApplication::processEvents();
}

// Puts the case's input into the focused box as a user does, over what it
// holds selected whole.
inline void PutNumber(QLineEdit* box, const NumberEntryCase& entry) {
    box->selectAll();
    QTest::keyClicks(box, entry.held);
    box->selectAll();
    if (entry.pasted) {
        QApplication::clipboard()->setText(QString::fromUtf8(entry.input));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    } else {
        TypeAnyWidth(box, QString::fromUtf8(entry.input));
    }
    QApplication::processEvents();
}

// F8 in the box, as the user writes the record. A typed slip the box keeps
// stops the write, her text as it was, and one Backspace in the box then F8
// writes it.
inline void SaveNumber(QLineEdit* box, const NumberEntryCase& entry) {
    QTest::keyClick(box, Qt::Key_F8);
    QApplication::processEvents();
    if (entry.pasted || !*entry.refusal)
        return;
    EXPECT_EQ(box->text(), QString::fromUtf8(entry.shown));
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_F8);
    QApplication::processEvents();
}

// The refusals a case expects of a box of that caption before the record
// is written: a typed slip is told by the write.
inline QStringList NumberEntryRefusals(const QString& caption, const NumberEntryCase& entry) {
    if (!*entry.refusal || !entry.pasted)
        return {};
    return {caption + QStringLiteral("是错误的数据：") + QString::fromUtf8(entry.refusal)};
}

} // namespace kx::test
