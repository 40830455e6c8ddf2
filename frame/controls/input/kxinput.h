#pragma once
// What every input box of the program adds to its base control: a focus
// colour (the background takes ColorOnFocus while the box has the focus), a
// length cap counted in code page 936 bytes, the typed key filter by
// EditType, which also judges what is pasted, and the input-method name (a
// text box takes the one the user chose last, a number or date box asks for
// none). The boxes differ only in which of these rules they follow.

#include "core/appstate.h"
#include "core/inputcontrol.h"
#include "core/messages.h"
#include "frame/controls/input/controlcolor.h"
#include "frame/controls/input/imenames.h"
#include "frame/controls/input/inputvalidator.h"
#include "frame/controls/input/keyfilter.h"
#include "platform/ui/application.h"
#include "platform/ui/customcontrol.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <functional>
#include <type_traits>
#include <utility>

namespace kx {

enum class TImeEntry { ByEditType, Always, Never };

template <class Base> class TKXInput : public Base {
public:
    TKXInput(QWidget* parent, bool hasEditType, TImeEntry imeEntry)
        : Base(parent), hasEditType_(hasEditType), imeEntry_(imeEntry) {
        InstallValidator();
    }

    ui::TColor Color() const { return color_; }
    void SetColor(ui::TColor color) {
        color_ = color;
        SetControlColor(this, color);
    }
    ui::TColor ColorOnFocus() const { return colorOnFocus_; }
    void SetColorOnFocus(ui::TColor color) { colorOnFocus_ = color; }
    bool FocusColorChange() const { return focusColorChange_; }
    // The colour that comes back when the focus leaves.
    ui::TColor SavedColor() const { return savedColor_; }
    void SetSavedColor(ui::TColor color) { savedColor_ = color; }

    TEditTypes EditType() const { return editType_; }
    void SetEditType(TEditTypes type) { editType_ = type; }
    const QString& ImeName() const { return imeName_; }
    void SetImeName(const QString& name) { imeName_ = name; }

    // In code page 936 bytes; 0 means no limit.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int bytes) { maxLength_ = bytes; }

    // The name a refusal of what was typed into the box gives it.
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption) { caption_ = caption; }

    std::function<void(QObject* sender)> OnEnter;
    std::function<void(QObject* sender)> OnExit;

    // A number, amount or date box takes no input method, whatever QLineEdit
    // made of its read-only state: the input method would otherwise be
    // handed the box on focus, before any entry rule of ours runs.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        if (query == Qt::ImEnabled && TypedWithoutIme())
            return false;
        return Base::inputMethodQuery(query);
    }

protected:
    // The caption, or what else names the box when it has none.
    virtual QString RefusalCaption() const { return caption_; }
    // A number, amount or date box whose owner refuses a text that is no
    // value of its kind when the record is written (or the condition added)
    // keeps a refused key where it was typed, so that a slip never throws
    // away the figures typed before it.
    virtual bool KeepsSlips() const { return false; }
    // The key being handled is a refused key the box keeps.
    bool KeepingSlip() const { return keepingSlip_; }
    // The box's text holds a refused key it kept: entered again, the cursor
    // goes behind the text, so that one Backspace takes the slip away.
    bool HoldsSlip() const { return holdsSlip_; }
    // The box's text was refused where it is stored: entered again, the
    // cursor goes behind it as behind a slip, until the text changes.
    void HoldRefusedText() { holdsRefusedText_ = true; }
    // The kind of value the box's keys and pastes are judged as.
    virtual TEditTypes FilterType() const { return editType_; }

    bool HasEditType() const { return hasEditType_; }
    void SetFocusColorChange(bool change) { focusColorChange_ = change; }

    // Entry rules: length cap, focus colour, input method, then OnEnter.
    virtual void DoEnter() {
        if (hasEditType_)
            maxLength_ = EntryMaxLength(editType_, maxLength_);
        if (focusColorChange_) {
            savedColor_ = color_;
            SetColor(colorOnFocus_);
        }
        if (TypedWithoutIme())
            imeName_.clear();
        else if (imeEntry_ != TImeEntry::Never)
            imeName_ = AppImeName;
        SetInputMethodWanted(this, !TypedWithoutIme());
        if (OnEnter)
            OnEnter(this);
    }

    // Exit rules: colour back, then OnExit.
    virtual void DoExit() {
        if (focusColorChange_)
            SetColor(savedColor_);
        if (OnExit)
            OnExit(this);
    }

    // The key filter of the box's EditType on a typed character. Keys typed
    // in a row are one run, as one paste is: a refused key refuses the run,
    // and the keys typed behind it until the user has been told belong to
    // that run, so that neither the figures before the refused key nor the
    // run closed up over it are ever stored. A number, amount or date box
    // that keeps slips keeps a refused key typed behind her figures instead, and
    // the keys behind it, all shown as typed, for its owner to refuse.
    void FilterKey(QChar& key) {
        QLineEdit* line = InputLine();
        keepingSlip_ = false;
        if (refusingRun_ && ChangesText(key)) {
            key = QChar();
            return;
        }
        const QString text = line ? line->text() : QString();
        const bool selected = line && line->hasSelectedText();
        const int start = !line ? 0 : selected ? line->selectionStart() : line->cursorPosition();
        const int length = line ? int(line->selectedText().size()) : 0;
        QString refusal;
        const QChar typed = key;
        key = FilterEditKey(FilterType(), key, text, start, length, maxLength_, refusal);
        // A box that takes no typing changes nothing either way.
        if (refusal.isEmpty() || (line && line->isReadOnly()))
            return;
        // Over a selected text a refused key is refused with its run, and
        // the text stays.
        if (line && !selected && KeepsSlips() && IsNumericEditType(FilterType())) {
            key = NarrowFigures(FilterType(), QString(typed)).front();
            // Shown where it was typed, the slip is told by the record's
            // write; a message now would take the keys typed behind it.
            keepingSlip_ = holdsSlip_ = true;
            return;
        }
        RefuseRun(refusal);
    }

    // Puts a value of the program's own into the box: it is shown as it is,
    // not judged as typing.
    void ShowValueText(const QString& text) {
        QLineEdit* line = InputLine();
        if (!line)
            return;
        showingValue_ = true;
        line->setText(text);
        showingValue_ = false;
        runStart_ = text;
        holdsSlip_ = false;
        holdsRefusedText_ = false;
    }

    // Entered from the keyboard or by the program, the box selects its text
    // so that typing replaces it; a mouse press places the cursor instead.
    virtual bool SelectsAllOnEntry() const { return true; }

    // The key filter on a key event: the event, or a copy carrying the
    // filtered character, goes on to pass; a refused key goes nowhere.
    template <class Pass> void FilterKeyEvent(QKeyEvent* event, Pass pass) {
        const QChar typed = ui::TypedChar(event);
        if (typed.isNull() || (event->modifiers() & Qt::AltModifier))
            return pass(event);
        QChar key = typed;
        FilterKey(key);
        if (key.isNull()) {
            event->accept();
            return;
        }
        if (key == typed)
            return pass(event);
        QKeyEvent changed(event->type(), event->key(), event->modifiers(), QString(key));
        pass(&changed);
    }

    QLineEdit* InputLine() {
        if constexpr (std::is_base_of_v<QComboBox, Base>)
            return this->lineEdit();
        else if constexpr (std::is_base_of_v<QLineEdit, Base>)
            return this;
        else
            return nullptr;
    }

    // A drop-down box gets its line edit late, when it becomes editable.
    // Whatever reaches the text without a typed key (a paste, a drop, an
    // input method) is judged by the validator, and a refusal, or a text cut
    // at the box's length, is said once the box shows again what it holds.
    void InstallValidator() {
        QLineEdit* line = InputLine();
        if (!line || line->validator())
            return;
        auto* validator = new TInputValidator(
            line, {[this] { return FilterType(); }, [this] { return maxLength_; },
                   [this] { return !showingValue_ && !keepingSlip_; },
                   [this](int limit) {
                       Tell(CutAtLimitMessage(RefusalCaption(), FilterType(), limit), false);
                   }});
        line->setValidator(validator);
        QObject::connect(line, &QLineEdit::inputRejected, line, [this, validator] {
            const QString refusal = validator->TakeRefusal();
            if (!refusal.isEmpty())
                Tell(KeyRefusalMessage(RefusalCaption(), refusal), true);
        });
        // A text selected whole is replaced by what is typed next: a run
        // starts there.
        QObject::connect(line, &QLineEdit::selectionChanged, line, [this, line] {
            if (!line->text().isEmpty() && line->selectedText() == line->text())
                runStart_ = line->text();
        });
        // Mended, or typed over, the text holds no slip any more.
        QObject::connect(line, &QLineEdit::textChanged, line, [this](const QString& text) {
            keepingSlip_ = false;
            holdsRefusedText_ = false;
            if (holdsSlip_ && PastedTextRefusal(FilterType(), text).isEmpty())
                holdsSlip_ = false;
        });
    }

    // Entered again with a slip or a refused text in it, the box puts the
    // cursor behind the text instead of selecting it whole, where one key
    // would take her figures away with the slip.
    void PlaceCursorForEntry() {
        QLineEdit* line = InputLine();
        if (!line)
            return;
        if (holdsSlip_ || holdsRefusedText_)
            line->end(false);
        else
            line->selectAll();
    }

    // A number box has no input method. Should one still send it text, what
    // it shows while composing is never put over the figures (Qt would
    // remove a selected text for it), and what it commits is judged whole,
    // as a paste is, the box keeping what it held when it is refused.
    void inputMethodEvent(QInputMethodEvent* event) override {
        if (!TypedWithoutIme())
            return Base::inputMethodEvent(event);
        QInputMethodEvent committed;
        committed.setCommitString(event->commitString(), event->replacementStart(),
                                  event->replacementLength());
        Base::inputMethodEvent(&committed);
        event->accept();
    }

    // Entering and leaving follow the form's focused control: a drop-down of
    // the box itself, or another window coming to the front, moves Qt's focus
    // without the box being left.
    void focusInEvent(QFocusEvent* event) override {
        Base::focusInEvent(event);
        if (entered_ || event->reason() == Qt::PopupFocusReason)
            return;
        entered_ = true;
        try {
            DoEnter();
        } catch (...) {
            ui::HandleCurrentException();
        }
        QLineEdit* line = InputLine();
        if (!line)
            return;
        runStart_ = line->text();
        if (event->reason() != Qt::MouseFocusReason && SelectsAllOnEntry())
            PlaceCursorForEntry();
    }

    void focusOutEvent(QFocusEvent* event) override {
        Base::focusOutEvent(event);
        if (!entered_ || event->reason() == Qt::PopupFocusReason ||
            event->reason() == Qt::ActiveWindowFocusReason)
            return;
        entered_ = false;
        try {
            DoExit();
        } catch (...) {
            ui::HandleCurrentException();
        }
    }

private:
    // Whatever filters as a number is typed without an input method, as a
    // box bound to a number or date field is, and so is a time.
    bool TypedWithoutIme() const {
        return IsNumericEditType(FilterType()) || FilterType() == etTime;
    }

    // Characters that change the text, as opposed to the box's commands
    // (Enter, Escape, Tab).
    static bool ChangesText(QChar key) {
        const char16_t code = key.unicode();
        return code == 8 || code == 22 || code == 24 || code >= 32;
    }

    // The box goes back to what it held before the run, selected, so that
    // what is typed next replaces it.
    void RefuseRun(const QString& refusal) {
        if (QLineEdit* line = InputLine()) {
            ShowValueText(runStart_);
            line->selectAll();
        }
        refusingRun_ = true;
        Tell(KeyRefusalMessage(RefusalCaption(), refusal), true);
    }

    // A message about the box is shown after the key or change that caused
    // it has been handled, never from inside the key handler, where the keys
    // typed behind would reach the message box. A run is told once: a
    // refusal takes the place of a pending notice of a cut text, nothing
    // else is added while one is pending.
    void Tell(const QString& message, bool refusal) {
        if (pendingMessage_.isEmpty() || refusal)
            pendingMessage_ = message;
        if (std::exchange(messageQueued_, true))
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                messageQueued_ = false;
                const QString message = std::exchange(pendingMessage_, QString());
                try {
                    ShowPromptMessage(message);
                } catch (...) {
                    ui::HandleCurrentException();
                }
                refusingRun_ = false;
            },
            Qt::QueuedConnection);
    }

    const bool hasEditType_;
    const TImeEntry imeEntry_;
    ui::TColor color_ = ui::clWindow;
    ui::TColor colorOnFocus_ = ui::clAqua;
    ui::TColor savedColor_ = ui::clWindow;
    bool focusColorChange_ = true;
    TEditTypes editType_ = etString;
    QString imeName_;
    int maxLength_ = 0;
    QString caption_;
    bool showingValue_ = false;
    bool entered_ = false;
    // What the box held when the typed run began: when it took the focus,
    // its text was last selected whole or the program last showed a value.
    QString runStart_;
    bool refusingRun_ = false;
    bool keepingSlip_ = false;
    bool holdsSlip_ = false;
    bool holdsRefusedText_ = false;
    bool messageQueued_ = false;
    QString pendingMessage_;
};

// An input box that the window walks reach: TKXInput's rules plus the
// colours and input-method name of TInputControl. Each class adds its own
// lock in the data set's state and its field binding.
template <class Base> class TKXInputControl : public TKXInput<Base>, public TInputControl {
public:
    using TKXInput<Base>::TKXInput;

    void SetColor(ui::TColor color) override { TKXInput<Base>::SetColor(color); }
    void SetSavedColor(ui::TColor color) override { TKXInput<Base>::SetSavedColor(color); }
    void SetColorOnFocus(ui::TColor color) override { TKXInput<Base>::SetColorOnFocus(color); }
    void SetImeName(const QString& name) override { TKXInput<Base>::SetImeName(name); }
    bool TypesText() const override {
        return !this->HasEditType() || this->FilterType() == etString;
    }
    bool ShowsField(const db::TDataSet*, const QString&) const override { return false; }
    bool HoldsTypedSlip() const override { return this->HoldsSlip(); }
    void KeepRefusedText() override { this->HoldRefusedText(); }
};

} // namespace kx
