/*
 * Shows records as a tree that is filled on demand by SQL. Each node holds the address of a
 * TTreeData in records_. A count query decides whether a new node gets a "temp" placeholder child,
 * which makes it expandable. Expanding such a node removes the placeholder and runs the child
 * query built by ComposeNodeSql. HookEvents puts the tree's own handlers in front of the window's,
 * and the destructor puts the window's back. BuildTree needs RootID, RootName, the database name
 * and the SQL set first.
 */
#include "frame/controls/panels/kxtreeview.h"

#include "core/messages.h"
#include "core/sqlfunctions.h"
#include "core/textfunctions.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/field.h"
#include "platform/sys/finally.h"
#include "platform/ui/application.h"

#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidgetItemIterator>

namespace kx {
namespace {

// The folder images, made once for each style and going with it: images
// made afresh for each tree load their pictures afresh, and the style keeps a
// scaled copy of each new picture under a name of its own that stays in
// the picture cache for good.
class FolderImagesOfStyle : public QObject {
public:
    // The three icons line up with kClosedImage, kOpenedImage and kLeafImage. Parenting to the
    // style deletes them together with it.
    explicit FolderImagesOfStyle(QStyle* style)
        : QObject(style), Images{style->standardIcon(QStyle::SP_DirClosedIcon),
                                 style->standardIcon(QStyle::SP_DirOpenIcon),
                                 style->standardIcon(QStyle::SP_FileIcon)} {
        setObjectName(Name());
    }
    static QString Name() { return QStringLiteral("kx_folder_images"); }
    const QList<QIcon> Images;
};

// HasPlaceholder also requires that the child has no record, so a real node named "temp" is not
// taken for a placeholder.
const QString kPlaceholder = QStringLiteral("temp");
constexpr int kRecordRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
// Set on a tree once a failure of its drawing was told.
constexpr const char* kDrawFailureTold = "kxDrawFailureTold";

// Images of the window's list.
constexpr int kClosedImage = 0;
constexpr int kOpenedImage = 1;
constexpr int kLeafImage = 2;

} // namespace

// An empty KeyKind leaves the id out. For any other kind but "C", an id that parses as a number is
// inserted trimmed, so " 12 " gives 12; any other id goes through QuotedStr.
QString ComposeNodeSql(const TNodeSql& sql, const QString& id) {
    if (sql.KeyKind.isEmpty())
        return sql.HeadSql + u' ' + sql.TailSql;
    // The id is a stored value: a code that holds a quote (from an archive
    // restored from elsewhere) must stay one value.
    if (sql.KeyKind == u"C")
        return sql.HeadSql + QuotedStr(id) + u' ' + sql.TailSql;
    bool number = false;
    id.toDouble(&number);
    return sql.HeadSql + (number ? id.trimmed() : QuotedStr(id)) + u' ' + sql.TailSql;
}

class TKXTreeView::TItemDelegate : public QStyledItemDelegate {
public:
    explicit TItemDelegate(TKXTreeView* tree) : QStyledItemDelegate(tree), tree_(tree) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The colours start as the platform selection or window colours. OnCustomDrawItem may
        // change them, or clear defaultDraw to draw the item itself.
        const bool selected = option.state & QStyle::State_Selected;
        TTreeItemColors colors{selected ? ui::clHighlight : ui::clWindow,
                               selected ? ui::clHighlightText : ui::clWindowText};
        bool defaultDraw = true;
        tree_->DrawItem(tree_->itemFromIndex(index), selected, colors, defaultDraw);
        if (!defaultDraw)
            return;
        QStyleOptionViewItem styled(option);
        const QColor brush = ui::ToQColor(colors.Brush, option.palette);
        const QColor font = ui::ToQColor(colors.Font, option.palette);
        styled.palette.setColor(QPalette::Highlight, brush);
        styled.palette.setColor(QPalette::HighlightedText, font);
        styled.palette.setColor(QPalette::Text, font);
        // The background brush is set only when unselected; a selected item's colour comes from
        // the Highlight palette entry set above.
        if (!selected)
            styled.backgroundBrush = brush;
        QStyledItemDelegate::paint(painter, styled, index);
        // The item the focus is on shows it with a dotted frame in its text
        // colour, also when it is selected: the selection alone looks the
        // same with the focus elsewhere.
        if (option.state & QStyle::State_HasFocus) {
            painter->save();
            painter->setPen(QPen(font, 1, Qt::DotLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }

private:
    TKXTreeView* tree_;
};

TKXTreeView::TKXTreeView(QWidget* parent)
    : QTreeWidget(parent), childQuery_(new db::TQuery(this)), countQuery_(new db::TQuery(this)) {
    setHeaderHidden(true);
    setColumnCount(1);
    setItemDelegate(new TItemDelegate(this));
    for (db::TQuery* query : {childQuery_, countQuery_})
        query->SetParamCheck(false);
    // itemExpanded comes after the node has opened, so a refusal from OnExpanding closes it again
    // in NodeExpanded.
    connect(this, &QTreeWidget::itemExpanded, this,
            ui::Guard([this](TTreeNode* node) { NodeExpanded(node); }));
    connect(this, &QTreeWidget::currentItemChanged, this,
            ui::Guard([this](TTreeNode* node, TTreeNode*) {
                if (OnChange)
                    OnChange(this, node);
            }));
}

TKXTreeView::~TKXTreeView() {
    // The hook lambdas capture this, so the window's handlers are put back. Signals are blocked so
    // that clear does not send currentItemChanged into OnChange during destruction.
    if (hooked_) {
        OnExpanding = windowExpanding_;
        OnChange = windowChange_;
        OnCustomDrawItem = windowDrawItem_;
    }
    const QSignalBlocker blocker(this);
    clear();
}

QList<QIcon> TKXTreeView::FolderImages(const QStyle* style) {
    // The images are looked up by object name among the style's direct children and made only when
    // missing, so each style has one set.
    const auto* kept = dynamic_cast<const FolderImagesOfStyle*>(
        style->findChild<QObject*>(FolderImagesOfStyle::Name(), Qt::FindDirectChildrenOnly));
    if (!kept)
        kept = new FolderImagesOfStyle(const_cast<QStyle*>(style));
    return kept->Images;
}

void TKXTreeView::SetSelectColor(ui::TColor color) {
    selectColor_ = color;
    viewport()->update();
}

int TKXTreeView::ImageIndex(const TTreeNode* node) const {
    const QVariant index = node->data(0, kImageRole);
    return index.isValid() ? index.toInt() : -1;
}

void TKXTreeView::SetImage(TTreeNode* node, int index) {
    // The index is stored even when no image exists for it; in that case the icon is cleared.
    node->setData(0, kImageRole, index);
    node->setIcon(0, index < images_.size() ? images_[index] : QIcon());
}

void TKXTreeView::SetNodeSql(int which, const QString& headSql, const QString& tailSql,
                             const QString& keyKind, const QString& suffix, int padWidth) {
    const TNodeSql sql{headSql, tailSql, keyKind, suffix, padWidth};
    // 0 selects the child SQL and 1 the count SQL; any other value is ignored.
    if (which == 0)
        childSql_ = sql;
    else if (which == 1)
        countSql_ = sql;
}

void TKXTreeView::HookEvents() {
    // A second hook would save the tree's own handlers as the window's and
    // make them call themselves.
    if (hooked_)
        return;
    hooked_ = true;
    windowExpanding_ = OnExpanding;
    windowChange_ = OnChange;
    windowDrawItem_ = OnCustomDrawItem;
    OnExpanding = [this](QObject* sender, TTreeNode* node, bool& allow) {
        ExpandingHook(sender, node, allow);
    };
    OnChange = [this](QObject* sender, TTreeNode* node) { ChangeHook(sender, node); };
    OnCustomDrawItem = [this](QObject* sender, TTreeNode* node, bool selected,
                              TTreeItemColors& colors, bool& defaultDraw) {
        DrawItemHook(sender, node, selected, colors, defaultDraw);
    };
}

void TKXTreeView::NodeExpanded(TTreeNode* node) {
    if (!OnExpanding)
        return;
    bool allow = true;
    OnExpanding(this, node, allow);
    if (!allow) {
        // Blocking signals keeps closing the node from sending further view signals while it is
        // put back.
        const QSignalBlocker blocker(this);
        node->setExpanded(false);
    }
}

void TKXTreeView::DrawItem(TTreeNode* node, bool selected, TTreeItemColors& colors,
                           bool& defaultDraw) {
    // Drawn inside a paint: a message shown here would paint the tree again
    // beneath it and fail again, so the failure is told once, afterwards.
    try {
        if (OnCustomDrawItem)
            OnCustomDrawItem(this, node, selected, colors, defaultDraw);
    } catch (...) {
        if (!property(kDrawFailureTold).toBool()) {
            setProperty(kDrawFailureTold, true);
            sys::TellLater(std::current_exception());
        }
    }
}

void TKXTreeView::ExpandingHook(QObject* sender, TTreeNode* node, bool& allowExpansion) {
    // The window's handler is asked only while the first child is the placeholder, that is, on the
    // first expansion. LoadChildren then does nothing unless the placeholder is the only child.
    if (windowExpanding_ && node->childCount() > 0 && node->child(0)->text(0) == kPlaceholder)
        windowExpanding_(sender, node, allowExpansion);
    LoadChildren(node);
    SetImage(node, kOpenedImage);
}

void TKXTreeView::ChangeHook(QObject* sender, TTreeNode* node) {
    // While setColor_ is set, one change is swallowed and the flag cleared; the window's handler
    // does not see it.
    if (setColor_) {
        setColor_ = false;
        return;
    }
    if (windowChange_)
        windowChange_(sender, node);
}

void TKXTreeView::DrawItemHook(QObject* sender, TTreeNode* node, bool selected,
                               TTreeItemColors& colors, bool& defaultDraw) {
    // Selected items get selectColor_ with white text before the window's handler runs, so that
    // handler can still override them.
    if (selected) {
        colors.Brush = selectColor_;
        colors.Font = ui::clWhite;
    }
    if (windowDrawItem_)
        windowDrawItem_(sender, node, selected, colors, defaultDraw);
}

TTreeData* TKXTreeView::NewRecord(const QString& id, const QString& name) {
    // The node keeps the returned address, so the record must stay in records_ as long as its node
    // exists.
    records_.push_front({id, name});
    return &records_.front();
}

TTreeData* TKXTreeView::RecordOf(const TTreeNode* node) const {
    // A placeholder carries no record role, so its invalid variant gives 0 and therefore null.
    return node ? reinterpret_cast<TTreeData*>(node->data(0, kRecordRole).value<quintptr>())
                : nullptr;
}

bool TKXTreeView::HasPlaceholder(const TTreeNode* node) const {
    return node->childCount() > 0 && node->child(0)->text(0) == kPlaceholder &&
           !RecordOf(node->child(0));
}

void TKXTreeView::AddPlaceholder(TTreeNode* node) {
    if (!HasPlaceholder(node))
        node->addChild(new TTreeNode(QStringList{kPlaceholder}));
}

bool TKXTreeView::ChildCountAboveZero(const QString& id) {
    countQuery_->Close();
    countQuery_->SetDatabaseName(dataBaseName_);
    countQuery_->SQL().SetText(ComposeNodeSql(countSql_, id));
    countQuery_->Open();
    // Only the first column of the first row is read; an empty result gives empty text, which must
    // not count above zero.
    const QString count = countQuery_->IsEmpty() ? QString() : countQuery_->Fields()[0]->AsString();
    countQuery_->Close();
    return NumberTextToFloat(count) > 0;
}

TTreeNode* TKXTreeView::InsertNode(TTreeNode* parent, TTreeData* record, const QString& text) {
    if (records_.empty()) {
        ShowPromptMessageTo(nullptr, QStringLiteral("必须有头节点数据及未节点数据"));
        return nullptr;
    }
    auto* node = new TTreeNode(QStringList{text});
    node->setData(0, kRecordRole, QVariant::fromValue(reinterpret_cast<quintptr>(record)));
    if (parent) {
        parent->addChild(node);
        // Adding the first child opens the parent.
        if (parent->childCount() == 1)
            parent->setExpanded(true);
    } else {
        addTopLevelItem(node);
    }
    // The placeholder check runs only for top-level nodes and children of nodes that have a
    // record. KeyKind "A" always gives a placeholder; otherwise the count query adds one when its
    // count is above zero. AddPlaceholder never adds a second.
    if (!parent || RecordOf(parent)) {
        if (countSql_.KeyKind.toUpper() == u"A")
            AddPlaceholder(node);
        if (!countSql_.HeadSql.isEmpty() && !dataBaseName_.isEmpty() &&
            ChildCountAboveZero(record->ID))
            AddPlaceholder(node);
    }
    return node;
}

bool TKXTreeView::IdOnPath(const TTreeNode* node, const QString& id) const {
    // Walks from the node up to the top, comparing each record's ID.
    for (; node; node = node->parent())
        if (const TTreeData* record = RecordOf(node); record && record->ID == id)
            return true;
    return false;
}

void TKXTreeView::BuildTree() {
    selectColor_ = kSelectColor;
    if (RootID.isEmpty() || RootName.isEmpty()) {
        ShowPromptMessageTo(nullptr, QStringLiteral("没有节点ID或没有节点名称，不能建立节点"));
        return;
    }
    // FreeNodeData clears the items before the records, so no node is left pointing at a freed
    // record. root_ is reset before InsertNode, which may show a message.
    if (root_)
        FreeNodeData();
    clear();
    root_ = nullptr;
    TTreeData* record = NewRecord(RootID, RootName);
    root_ = InsertNode(nullptr, record, RootName);
    SetImage(root_, kClosedImage);
    // With HookEvents in place, opening the root goes through itemExpanded and ExpandingHook,
    // which loads its children when it has a placeholder.
    root_->setExpanded(true);
}

void TKXTreeView::LoadChildren(TTreeNode* node) {
    if (node) {
        // Only a node whose single child is the placeholder is loaded, so later expansions do not
        // load it again. A null node means a top-level load, which has no key.
        if (!HasPlaceholder(node) || node->childCount() != 1)
            return;
        delete node->takeChild(0);
    }
    if (childSql_.HeadSql.isEmpty())
        return;
    QString sql;
    if (!childSql_.KeyKind.isEmpty()) {
        const TTreeData* record = RecordOf(node);
        if (!record) {
            ShowPromptMessageTo(nullptr, QStringLiteral("节点空"));
            return;
        }
        sql = ComposeNodeSql(childSql_, record->ID);
    } else {
        sql = ComposeNodeSql(childSql_, QString());
    }
    if (dataBaseName_.isEmpty())
        return;
    childQuery_->Close();
    childQuery_->SetDatabaseName(dataBaseName_);
    childQuery_->SQL().SetText(sql);
    childQuery_->Open();
    for (; !childQuery_->Eof(); childQuery_->Next()) {
        const QString id = childQuery_->Fields()[0]->AsString();
        const QString name = childQuery_->Fields()[1]->AsString();
        // A row that names a node above it as its child would nest the same
        // rows for ever.
        if (IdOnPath(node, id))
            continue;
        // The shown text is padded by PadZeroLeft to PadWidth when that is non-zero, and the
        // suffix is added; the record keeps the unpadded name.
        QString text = childSql_.PadWidth != 0 ? PadZeroLeft(name, childSql_.PadWidth) : name;
        TTreeNode* child = InsertNode(node, NewRecord(id, name), text + childSql_.Suffix);
        if (!child)
            continue;
        if (node)
            SetImage(node, kClosedImage);
        SetImage(child, HasPlaceholder(child) ? kClosedImage : kLeafImage);
    }
    childQuery_->Close();
}

TTreeNode* TKXTreeView::AddNode(TTreeNode* parent, const QString& name, const QString& id) {
    // Adding a child beside a lone placeholder would give the parent two children, and
    // LoadChildren would then never replace the placeholder.
    if (parent && parent->childCount() == 1 && HasPlaceholder(parent))
        return nullptr;
    TTreeNode* node = InsertNode(parent, NewRecord(id, name), name);
    if (!node)
        return nullptr;
    if (parent)
        SetImage(parent, kClosedImage);
    SetImage(node, HasPlaceholder(node) ? kClosedImage : kLeafImage);
    return node;
}

void TKXTreeView::DeleteWithRecords(TTreeNode* node) {
    // Deleting a child removes it from its parent, so child 0 is always the next one. Records are
    // freed bottom-up.
    while (node->childCount() > 0)
        DeleteWithRecords(node->child(0));
    if (const TTreeData* record = RecordOf(node))
        records_.remove_if([record](const TTreeData& r) { return &r == record; });
    if (node == root_)
        root_ = nullptr;
    delete node;
}

bool TKXTreeView::DeleteNode(TTreeNode* node, bool force) {
    if (!node)
        return false;
    if (node->childCount() > 0 && !force) {
        ShowPromptMessageTo(nullptr, QStringLiteral("请先删除该节点的子节点"));
        return false;
    }
    DeleteWithRecords(node);
    // After the deletion, the current item's image is reset to leaf or closed by its remaining
    // children.
    if (TTreeNode* selected = currentItem())
        SetImage(selected, selected->childCount() == 0 ? kLeafImage : kClosedImage);
    return true;
}

void TKXTreeView::RenameNodes(const QString& id, const QString& newText) {
    // Every node with the id is renamed, because IdOnPath blocks repeats only along one path, so
    // an id may appear under several parents.
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (const TTreeData* record = RecordOf(*it); record && record->ID == id)
            (*it)->setText(0, newText);
}

QString TKXTreeView::GetNodeID(const TTreeNode* node) const {
    const TTreeData* record = RecordOf(node);
    return record ? record->ID : QString();
}

QString TKXTreeView::GetNodeName(const TTreeNode* node) const {
    const TTreeData* record = RecordOf(node);
    return record ? record->Name : QString();
}

void TKXTreeView::SetNodeName(TTreeNode* node, const QString& name) {
    if (TTreeData* record = RecordOf(node))
        record->Name = name;
}

bool TKXTreeView::FreeNodeData() {
    // Always returns true; with no records, the tree is left as it is.
    if (records_.empty())
        return true;
    clear();
    records_.clear();
    return true;
}

bool TKXTreeView::ClearTree() {
    try {
        if (root_)
            FreeNodeData();
        clear();
        root_ = nullptr;
        return true;
    } catch (...) {
        ShowPromptMessageTo(nullptr, QStringLiteral("节点数据清除过程发生错误"));
        return false;
    }
}

} // namespace kx

#include "moc_kxtreeview.cpp"
