#include "frame/dialogs/pickers/diropenform.h"

#include "core/messages.h"
#include "platform/ui/selectionfocus.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QToolButton>
#include <QTreeView>

namespace kx {
namespace {

// A program started from a menu runs in "/", which is no place for the
// user's files: the picker opens on the documents folder, or on the home
// folder where there is none.
QString StartFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// A typed "~" is the home folder, and a relative path goes from the folder
// selected in the list, as in the desktop's file dialogs.
QString TypedFolder(const QString& typed, const QString& selected) {
    QString path = typed;
    if (path == u'~' || path.startsWith(QStringLiteral("~/")))
        path = QDir::homePath() + path.mid(1);
    const QDir from(selected.isEmpty() ? QDir::homePath() : selected);
    return QDir::cleanPath(from.absoluteFilePath(path));
}

// A printable key without a command key: the start of a path, not a move
// in the list.
bool IsTypedText(const QEvent& event) {
    if (event.type() != QEvent::KeyPress)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return !key.text().isEmpty() && key.text().front().isPrint() && !(key.modifiers() & commands);
}

// Why the typed path names no folder to take; empty when it names one.
QString FolderRefusal(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral("输入的目录不存在：") + folder +
               QStringLiteral("\n请输入已有的目录，或在目录列表中选择");
    if (!info.isDir())
        return QStringLiteral("输入的路径是文件，不是目录：") + folder;
    return {};
}

} // namespace

TDirOpenForm::TDirOpenForm(QWidget* parent)
    : QDialog(parent), DriveBox(new QComboBox(this)), UpButton(new QToolButton(this)),
      DirectoryList(new QTreeView(this)), Edit1(new QLineEdit(this)),
      SureButton(new QPushButton(QStringLiteral("确定"), this)),
      CancelButton(new QPushButton(QStringLiteral("取消"), this)),
      folders_(new QFileSystemModel(this)) {
    setWindowTitle(QStringLiteral("选择要保存的目录"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setFixedSize(430, 222);
    (new QLabel(QStringLiteral("目录搜寻"), this))->setGeometry(9, 8, 60, 16);
    DriveBox->setGeometry(72, 4, 317, 22);
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            DriveBox->addItem(volume.rootPath());
    UpButton->setGeometry(395, 4, 26, 22);
    UpButton->setArrowType(Qt::UpArrow);

    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    folders_->setRootPath(QDir::rootPath());
    DirectoryList->setModel(folders_);
    for (int column = 1; column < folders_->columnCount(); ++column)
        DirectoryList->hideColumn(column);
    DirectoryList->header()->hide();
    DirectoryList->setGeometry(9, 30, 412, 138);
    ui::ShowFocusBySelection(DirectoryList);
    // The list takes the input method for the path box below it.
    DirectoryList->setAttribute(Qt::WA_InputMethodEnabled);
    DirectoryList->installEventFilter(this);

    (new QLabel(QStringLiteral("目录名称"), this))->setGeometry(9, 176, 60, 16);
    Edit1->setGeometry(72, 172, 349, 21);
    SureButton->setGeometry(264, 196, 75, 24);
    CancelButton->setGeometry(346, 196, 75, 24);
    SureButton->setDefault(true);

    connect(DriveBox, &QComboBox::textActivated, this, &TDirOpenForm::SelectFolder);
    connect(UpButton, &QToolButton::clicked, this, [this] {
        const QModelIndex current = DirectoryList->currentIndex();
        if (current.parent().isValid())
            DirectoryList->setCurrentIndex(current.parent());
        ShowSelectedPath();
    });
    connect(DirectoryList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TDirOpenForm::ShowSelectedPath);
    connect(DirectoryList, &QTreeView::clicked, this, &TDirOpenForm::ShowSelectedPath);
    // The folders load and are sorted in the background, and each loaded or
    // sorted level moves the rows below it: the selected folder is brought
    // into view again, until the user scrolls the list.
    const auto followSelected = [this] {
        if (followSelected_)
            DirectoryList->scrollTo(DirectoryList->currentIndex());
    };
    connect(folders_, &QFileSystemModel::directoryLoaded, this, followSelected);
    connect(folders_, &QAbstractItemModel::layoutChanged, this, followSelected);
    connect(DirectoryList->verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this] { followSelected_ = false; });
    connect(SureButton, &QPushButton::clicked, this, &TDirOpenForm::SureButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    SelectFolder(StartFolder());
}

void TDirOpenForm::SelectFolder(const QString& path) {
    const QModelIndex index = folders_->index(QDir::cleanPath(path));
    DirectoryList->setCurrentIndex(index);
    DirectoryList->scrollTo(index);
    ShowSelectedPath();
}

void TDirOpenForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ShowSelectedPath();
    DirectoryList->scrollTo(DirectoryList->currentIndex());
    DirectoryList->setFocus();
}

bool TDirOpenForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DirectoryList && event->type() == QEvent::InputMethodQuery) {
        AnswerForEdit(static_cast<QInputMethodQueryEvent*>(event));
        return true;
    }
    if (watched == DirectoryList && event->type() == QEvent::InputMethod) {
        ComposeInEdit(static_cast<QInputMethodEvent*>(event));
        return true;
    }
    if (watched != DirectoryList || !IsTypedText(*event))
        return QDialog::eventFilter(watched, event);
    // In the list a typed "/" would move to the root and the rest search
    // the rows: the path goes where it is shown and Enter takes it.
    Edit1->clear();
    Edit1->setFocus(Qt::OtherFocusReason);
    QCoreApplication::sendEvent(Edit1, event);
    return true;
}

// The input method learns of the list what it would of the path box, its
// cursor among it, so that it composes there from the first key.
void TDirOpenForm::AnswerForEdit(QInputMethodQueryEvent* query) {
    QCoreApplication::sendEvent(Edit1, query);
    const QPoint offset = DirectoryList->mapFrom(this, Edit1->mapTo(this, QPoint()));
    for (const Qt::InputMethodQuery area :
         {Qt::ImCursorRectangle, Qt::ImAnchorRectangle, Qt::ImInputItemClipRectangle}) {
        if (query->queries() & area)
            query->setValue(area, query->value(area).toRectF().translated(offset));
    }
}

// What the input method composes in the list is shown in the path box, and
// the keyboard moves there once the text is committed: moving it sooner
// would end the composition. A composition given up with nothing committed
// shows the list's folder again.
void TDirOpenForm::ComposeInEdit(QInputMethodEvent* event) {
    const bool preedit = !event->preeditString().isEmpty();
    if (!composing_ && !preedit && event->commitString().isEmpty())
        return;
    if (!composing_)
        Edit1->clear();
    composing_ = preedit;
    QCoreApplication::sendEvent(Edit1, event);
    if (composing_)
        return;
    if (Edit1->text().isEmpty())
        ShowSelectedPath();
    else
        Edit1->setFocus(Qt::OtherFocusReason);
}

void TDirOpenForm::ShowSelectedPath() {
    Edit1->setText(folders_->filePath(DirectoryList->currentIndex()));
}

void TDirOpenForm::SureButtonClick() {
    const QString typed = Edit1->text().trimmed();
    if (typed.isEmpty()) {
        ShowPromptMessage(QStringLiteral("必须选择一个目录"));
        return;
    }
    const QString folder = TypedFolder(typed, folders_->filePath(DirectoryList->currentIndex()));
    if (const QString refusal = FolderRefusal(folder); !refusal.isEmpty()) {
        ShowPromptMessage(refusal);
        Edit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    Edit1->setText(folder);
    accept();
}

} // namespace kx

#include "moc_diropenform.cpp"
