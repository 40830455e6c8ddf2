#pragma once
// The busy window: a caption, a moving picture of the work being done, up to
// three progress bars and under them "停止", which asks the work to stop.

#include <QWidget>

class QProgressBar;
class QPushButton;

namespace kx {

enum class TOptionKind { crCopy, crDelete, crFind };

class TThreadForm : public QWidget {
    Q_OBJECT
public:
    TThreadForm();

    QProgressBar* ProgressBar(int number) const;
    QPushButton* StopButton() const { return button_close_; }
    void SetKind(TOptionKind kind);
    TOptionKind Kind() const { return kind_; }
    // Brings the picture up to date while the GUI thread is busy elsewhere:
    // it paints the window directly and handles no events, so it may run in
    // the middle of a database statement.
    void KeepMoving();
    bool StopPressed() const { return stopPressed_; }
    // Before the window is shown: it takes the keyboard when shown, instead
    // of leaving it with the window behind.
    void TakeKeyboard();

signals:
    // "停止" pressed, by the button, Esc or the window's frame: heard at
    // once by work running beside the GUI thread.
    void StopAsked();

protected:
    void showEvent(QShowEvent* event) override;
    // Closing the window from its frame (its title bar, Alt+F4) asks the
    // work to stop as "停止" does; the window stays until the work ends.
    void closeEvent(QCloseEvent* event) override;

private:
    void button_closeClick();

    QWidget* animate1_;
    QProgressBar* progressBar1_;
    QProgressBar* progressBar2_;
    QProgressBar* progressBar3_;
    QPushButton* button_close_;
    TOptionKind kind_ = TOptionKind::crCopy;
    bool stopPressed_ = false;
};

} // namespace kx
