#pragma once
// What an input box lets into its text, whichever way it comes: typed,
// pasted, dropped or committed by an input method. A number or date box
// takes the full-width figures an input method types as ASCII ones and
// refuses a text that is no value of its kind, keeping what it held; a
// length limit counts code page 936 bytes, as the stored columns do, and
// text put in past it is cut at it, never inside a character, and said.

#include "frame/controls/input/keyfilter.h"

#include <QValidator>

#include <functional>

namespace kx {

// What the user is told when what she put into a box was cut at its limit
// of that many bytes: the box's caption, "是错误的数据：" and how much it
// holds, as an amount past its cap is told.
QString CutAtLimitMessage(const QString& caption, TEditTypes type, int limit);

class TInputValidator : public QValidator {
public:
    struct TRules {
        std::function<TEditTypes()> EditType;
        // The byte limit; 0 or less means none.
        std::function<int()> MaxBytes;
        // False while the program shows a value of its own, which is not
        // judged.
        std::function<bool()> Judges;
        // Called with the limit when what the user put in was cut at it.
        std::function<void(int limit)> Cut;
    };

    TInputValidator(QObject* parent, TRules rules);

    State validate(QString& input, int& pos) const override;

    // Why the last text was refused (what follows "是错误的数据："), once;
    // empty when it was only too long.
    QString TakeRefusal();

private:
    bool Refuses(const QString& input) const;
    State CutAtByteLimit(QString& input, int& pos) const;

    TRules rules_;
    // The text the box held before the change being judged.
    mutable QString held_;
    mutable QString refusal_;
};

} // namespace kx
