#pragma once
// The folder browser behind TOpenDirDialog: a drive box, the folders of the
// file system, an "up" button and the chosen folder's full path, which the
// user may also type, and which must name a folder that is there. It opens
// on the documents folder, the list having the keyboard.

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QInputMethodEvent;
class QInputMethodQueryEvent;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeView;

namespace kx {

class TDirOpenForm : public QDialog {
    Q_OBJECT
public:
    explicit TDirOpenForm(QWidget* parent = nullptr);

    // Shows the folder and selects it in the list.
    void SelectFolder(const QString& path);

    QComboBox* DriveBox;
    QToolButton* UpButton;
    QTreeView* DirectoryList;
    // The chosen folder: the one selected in the list, or a path typed here.
    QLineEdit* Edit1;
    QPushButton* SureButton;
    QPushButton* CancelButton;

protected:
    void showEvent(QShowEvent* event) override;
    // Text typed while the list has the keyboard starts a path in Edit1.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AnswerForEdit(QInputMethodQueryEvent* query);
    void ComposeInEdit(QInputMethodEvent* event);
    void ShowSelectedPath();
    void SureButtonClick();

    QFileSystemModel* folders_;
    // An input method composes a path in Edit1 while the list keeps the
    // keyboard.
    bool composing_ = false;
    // The list keeps the selected folder in view until the user scrolls it.
    bool followSelected_ = true;
};

} // namespace kx
