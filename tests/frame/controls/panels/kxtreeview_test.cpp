/*
 * Tests how TKXTreeView loads a hierarchy held in a table. ComposeNodeSql builds each level's
 * query from a head, a tail and the key kind, and FolderImages shares its icons per style. The
 * fixture tree fills itself lazily as nodes open. The window's OnExpanding handler sets the SQL
 * slots before each level is read: slot 0 lists the children, and slot 1 counts a child's own
 * children, so that only nodes that have some get a "temp" placeholder. Further tests cover
 * adding, renaming and deleting nodes, failed rebuilds, the first selection change, hooking twice,
 * selected colours, the focus look and a parent cycle.
 */
#include "frame/controls/panels/kxtreeview.h"

#include "tests/frame/controlsfixture.h"
#include "tests/support/tabchain.h"

#include <QCommonStyle>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kx {
namespace {

TEST(ComposeNodeSql, PutsTheIdByKeyKind) {
    const QString head = "SELECT COMPANY_ID,COMPANY_NAME,ORDER_ID FROM SYS_COMPANY_TABLE WHERE "
                         "PRIOR_ID = ";
    // Kind C quotes the ID and joins the tail after a space. A tail that itself starts with a
    // space therefore gives two spaces: head + '001' + two spaces + ORDER BY.
    EXPECT_EQ(ComposeNodeSql({head, " ORDER BY ORDER_ID", "C", "", 0}, "001"),
              head + "'001'  ORDER BY ORDER_ID");
    // Kind N puts the ID in bare, and the joining space stays even when the tail is empty.
    EXPECT_EQ(ComposeNodeSql({"SELECT X FROM T WHERE N = ", "", "N", "", 0}, "12"),
              "SELECT X FROM T WHERE N = 12 ");
    // An empty kind leaves the ID out and only joins head and tail with a space.
    EXPECT_EQ(ComposeNodeSql({"SELECT X FROM T", "ORDER BY X", "", "", 0}, "12"),
              "SELECT X FROM T ORDER BY X");
}

TEST(ComposeNodeSql, AStoredIdStaysOneValue) {
    const struct {
        const char* kind;
        const char* id;
        const char* sql;
    } cases[] = {
        {"C", "Q' OR '1'='1", "N = 'Q'' OR ''1''=''1' "},
        {"N", "1 OR 1=1", "N = '1 OR 1=1' "},
        {"N", "-2.5", "N = -2.5 "},
    };
    // Quotes in a C ID are doubled, and an N ID that is not a number is quoted, so neither can add
    // SQL of its own; -2.5 stays bare.
    for (const auto& c : cases)
        EXPECT_EQ(ComposeNodeSql({"N = ", "", c.kind, "", 0}, c.id), c.sql) << c.id;
}

// Each tree of a style shows the same images: images made afresh for each
// window would leave their scaled pictures' names in the picture cache.
TEST(FolderImages, AreMadeOnceForEachStyle) {
    QCommonStyle style;
    // Asked twice for the same style, the icons share cache keys, while a second style gets icons
    // of its own.
    const QList<QIcon> first = TKXTreeView::FolderImages(&style);
    const QList<QIcon> second = TKXTreeView::FolderImages(&style);
    ASSERT_EQ(first.size(), 3);
    ASSERT_EQ(second.size(), 3);
    for (int image = 0; image < 3; ++image)
        EXPECT_EQ(first[image].cacheKey(), second[image].cacheKey()) << image;
    QCommonStyle another;
    EXPECT_NE(TKXTreeView::FolderImages(&another).front().cacheKey(), first.front().cacheKey());
}

// The department tree as the department window drives it: the root's
// children by a fixed query, deeper levels by the parent's ID, and a count
// query that gives a placeholder only to departments with sub-departments.
class TreeViewTest : public test::ControlsDbTest {
protected:
    void SetUp() override {
        // G001 is the root, finance and sales are its children, and only finance has a child of
        // its own, the accounting group. The root's own row points to G002, which is never read.
        Exec({Row("G001", "G002", "总公司", 1), Row("G001001", "G001", "财务部", 1),
              Row("G001002", "G001", "销售部", 2), Row("G001001001", "G001001", "会计组", 1)});
        tree_.SetDataBaseName(test::kDatabaseName);
        tree_.RootID = "G001";
        tree_.RootName = "总公司";
        // Blank icons are enough because the tests read image indexes: 0 for a node holding a
        // placeholder, 1 once it is opened, 2 for a node without children.
        tree_.SetImages({QIcon(), QIcon(), QIcon()});
        tree_.OnExpanding = [this](QObject* sender, TTreeNode* node, bool&) {
            EXPECT_EQ(sender, &tree_);
            opened_ << node->text(0);
            tree_.SetNodeSql(0, "", "", "", "", 0);
            if (node == Root()) {
                // The root's children come from a query fixed to 'G001' with no kind, so no node
                // ID is appended. Deeper levels append the opened node's ID, quoted.
                tree_.SetNodeSql(0, kSelect + "'G001'", " ORDER BY ORDER_ID", "", "", 0);
            } else {
                tree_.SetNodeSql(0, kSelect, " ORDER BY ORDER_ID", "C", "", 0);
            }
            // After each opening, this count query decides child by child whether that child gets
            // a placeholder.
            tree_.SetNodeSql(1, "SELECT Count(COMPANY_ID) FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = ",
                             "", "C", "", 0);
        };
        tree_.SetNodeSql(1, "", "", "A", "", 0);
        tree_.HookEvents();
    }

    static QString Row(const QString& id, const QString& prior, const QString& name, int order) {
        return QString("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, "
                       "ORDER_ID) VALUES ('%1', '%2', '%3', %4)")
            .arg(id, prior, name)
            .arg(order);
    }

    // Returns null until the first build, so tests can assert on it.
    TTreeNode* Root() { return tree_.topLevelItemCount() ? tree_.topLevelItem(0) : nullptr; }
    static QStringList Texts(const TTreeNode* node) {
        QStringList texts;
        for (int i = 0; i < node->childCount(); ++i)
            texts << node->child(i)->text(0);
        return texts;
    }

    const QString kSelect = "SELECT COMPANY_ID,COMPANY_NAME,ORDER_ID FROM SYS_COMPANY_TABLE WHERE "
                            "PRIOR_ID = ";
    TKXTreeView tree_;
    QStringList opened_;
};

TEST_F(TreeViewTest, BuildShowsTheRootAndReadsOnlyItsChildren) {
    tree_.BuildTree();
    ASSERT_TRUE(Root());
    EXPECT_EQ(Root()->text(0), "总公司");
    EXPECT_EQ(tree_.GetNodeID(Root()), "G001");
    EXPECT_EQ(Texts(Root()), QStringList({"财务部", "销售部"}));
    // Building opens only the root: OnExpanding has run once, for the root node.
    EXPECT_EQ(opened_, QStringList({"总公司"}));
    EXPECT_EQ(tree_.ImageIndex(Root()), 1);

    TTreeNode* finance = Root()->child(0);
    TTreeNode* sales = Root()->child(1);
    EXPECT_EQ(Texts(finance), QStringList({"temp"}));
    EXPECT_EQ(tree_.ImageIndex(finance), 0);
    EXPECT_EQ(sales->childCount(), 0);
    EXPECT_EQ(tree_.ImageIndex(sales), 2);

    // Opening finance swaps its placeholder for the real rows and asks the window a second time.
    finance->setExpanded(true);
    EXPECT_EQ(Texts(finance), QStringList({"会计组"}));
    EXPECT_EQ(tree_.GetNodeName(finance->child(0)), "会计组");
    EXPECT_EQ(tree_.ImageIndex(finance), 1);
    EXPECT_EQ(opened_, QStringList({"总公司", "财务部"}));
}

TEST_F(TreeViewTest, WithPlaceholdersEverywhereAnOpenedLeafShowsNoChildren) {
    TKXTreeView tree;
    tree.SetDataBaseName(test::kDatabaseName);
    tree.RootID = "G001";
    tree.RootName = "总公司";
    // Slot 1 is never replaced here, so every child gets a placeholder, sales included. Opening
    // sales then finds no rows and removes the placeholder.
    tree.SetNodeSql(1, "", "", "a", "", 0);
    tree.OnExpanding = [&](QObject*, TTreeNode* node, bool&) {
        const bool root = node == tree.topLevelItem(0);
        tree.SetNodeSql(0, root ? kSelect + "'G001'" : kSelect, " ORDER BY ORDER_ID",
                        root ? "" : "C", "", 0);
    };
    tree.HookEvents();
    tree.BuildTree();
    TTreeNode* sales = tree.topLevelItem(0)->child(1);
    EXPECT_EQ(Texts(sales), QStringList({"temp"}));
    sales->setExpanded(true);
    EXPECT_EQ(sales->childCount(), 0);
}

TEST_F(TreeViewTest, AddingUnderAnUnreadParentWaitsForItsOpening) {
    tree_.BuildTree();
    TTreeNode* finance = Root()->child(0);
    Exec({Row("G001001002", "G001001", "出纳组", 2)});
    // Finance still holds only its placeholder, so AddNode declines. The new row shows up from the
    // table when finance is opened.
    EXPECT_EQ(tree_.AddNode(finance, "出纳组", "G001001002"), nullptr);
    EXPECT_EQ(Texts(finance), QStringList({"temp"}));
    finance->setExpanded(true);
    EXPECT_EQ(Texts(finance), QStringList({"会计组", "出纳组"}));

    Exec({Row("G001003", "G001", "后勤部", 3)});
    // Under the root, which has already been read, the node is added at the end as a leaf with
    // image 2.
    TTreeNode* added = tree_.AddNode(Root(), "后勤部", "G001003");
    ASSERT_TRUE(added);
    EXPECT_EQ(Texts(Root()), QStringList({"财务部", "销售部", "后勤部"}));
    EXPECT_EQ(tree_.GetNodeID(added), "G001003");
    EXPECT_EQ(tree_.ImageIndex(added), 2);
}

TEST_F(TreeViewTest, RenameChangesTheTextOfEveryNodeWithTheIdButNotItsName) {
    tree_.BuildTree();
    // Adds a second, top-level node with the same ID as finance.
    tree_.AddNode(nullptr, "财务部", "G001001");
    // Changes the shown text of both nodes with this ID. The stored name read by GetNodeName stays
    // as it was, and SetNodeName changes it for one node only.
    tree_.RenameNodes("G001001", "财务中心");
    EXPECT_EQ(Root()->child(0)->text(0), "财务中心");
    EXPECT_EQ(tree_.topLevelItem(1)->text(0), "财务中心");
    EXPECT_EQ(tree_.GetNodeName(Root()->child(0)), "财务部");
    tree_.SetNodeName(Root()->child(0), "财务中心");
    EXPECT_EQ(tree_.GetNodeName(Root()->child(0)), "财务中心");
    EXPECT_EQ(tree_.GetNodeName(tree_.topLevelItem(1)), "财务部");
}

TEST_F(TreeViewTest, DeletingANodeWithChildrenNeedsForce) {
    tree_.BuildTree();
    TTreeNode* finance = Root()->child(0);
    // Finance has a child, its placeholder, so without force the delete is refused with a message
    // and the node is kept.
    EXPECT_FALSE(tree_.DeleteNode(finance, false));
    EXPECT_EQ(messages_.texts, QStringList({"请先删除该节点的子节点"}));
    EXPECT_EQ(Root()->childCount(), 2);
    EXPECT_TRUE(tree_.DeleteNode(Root()->child(1), false));
    EXPECT_TRUE(tree_.DeleteNode(finance, true));
    EXPECT_EQ(Root()->childCount(), 0);
    // A null node is refused even with force.
    EXPECT_FALSE(tree_.DeleteNode(nullptr, true));
}

TEST_F(TreeViewTest, BuildWithoutRootNameKeepsTheOldTree) {
    tree_.BuildTree();
    tree_.RootName.clear();
    // With the name cleared, the build is refused before anything is removed, so the old root and
    // its two children stay.
    tree_.BuildTree();
    EXPECT_EQ(messages_.texts, QStringList({"没有节点ID或没有节点名称，不能建立节点"}));
    ASSERT_TRUE(Root());
    EXPECT_EQ(Root()->childCount(), 2);
    EXPECT_TRUE(tree_.ClearTree());
    EXPECT_EQ(tree_.topLevelItemCount(), 0);
}

TEST_F(TreeViewTest, TheFirstSelectionChangeAfterLoadingStaysWithTheTree) {
    QStringList changes;
    TKXTreeView tree;
    // This tree has no database set, yet the build and AddNode still give two top-level nodes to
    // select.
    tree.OnChange = [&](QObject*, TTreeNode* node) { changes << node->text(0); };
    tree.HookEvents();
    tree.SetSetColor(true);
    tree.RootID = "G001";
    tree.RootName = "总公司";
    tree.BuildTree();
    tree.AddNode(nullptr, "销售部", "G001002");
    tree.setCurrentItem(tree.topLevelItem(0));
    tree.setCurrentItem(tree.topLevelItem(1));
    // With SetColor on, the first change of current item is not passed to OnChange; only the
    // second is, and the flag reads false afterwards.
    EXPECT_EQ(changes, QStringList({"销售部"}));
    EXPECT_FALSE(tree.SetColor());
}

TEST_F(TreeViewTest, HookingTwiceKeepsOneChain) {
    // The fixture has hooked already, and the handler still runs once per opening.
    tree_.HookEvents();
    tree_.BuildTree();
    Root()->child(0)->setExpanded(true);
    EXPECT_EQ(opened_, QStringList({"总公司", "财务部"}));
}

TEST_F(TreeViewTest, SelectedItemsAreDrawnInTheSelectColourBeforeTheWindowDraws) {
    TKXTreeView tree;
    TTreeItemColors seen{};
    tree.OnCustomDrawItem = [&](QObject*, TTreeNode*, bool, TTreeItemColors& colors, bool&) {
        seen = colors;
    };
    tree.HookEvents();
    TTreeItemColors colors{ui::clHighlight, ui::clHighlightText};
    bool defaultDraw = true;
    // Calls the hooked OnCustomDrawItem directly. A selected item's colours are replaced by brush
    // 0xC08000 and a white font before the window's handler sees them, while an unselected item's
    // colours pass through unchanged.
    tree.OnCustomDrawItem(&tree, nullptr, true, colors, defaultDraw);
    EXPECT_EQ(seen.Brush, 0xC08000u);
    EXPECT_EQ(seen.Font, ui::clWhite);
    colors = {ui::clWindow, ui::clWindowText};
    tree.OnCustomDrawItem(&tree, nullptr, false, colors, defaultDraw);
    EXPECT_EQ(seen.Brush, ui::clWindow);
}

// Reached by Tab, the tree shows the focus on its chosen item, which looks
// the same selected whether the tree has the focus or not.
TEST_F(TreeViewTest, TheChosenItemShowsTheFocus) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    layout->addWidget(before);
    tree_.setParent(&window);
    layout->addWidget(&tree_);
    tree_.BuildTree();
    ASSERT_TRUE(Root());
    tree_.setCurrentItem(Root());
    ASSERT_TRUE(test::ShowActive(window));
    // The tree must be a Tab stop after the line edit, and no stop may lack a visible focus look.
    const QList<QWidget*> chain = test::TabChain(&window);
    EXPECT_EQ(chain, QList<QWidget*>({before, &tree_}));
    EXPECT_EQ(test::StopsWithoutFocusLook(&window, chain), QStringList());
    // tree_ is a fixture member, so it is taken off the window before the window's destructor
    // would delete it as a child.
    tree_.setParent(nullptr);
}

TEST_F(TreeViewTest, AParentCycleInTheTableDoesNotNestForEver) {
    // A second G001 row hangs under the accounting group, closing a loop from G001 to finance to
    // the group and back to G001. Opening the group finds G001 again but adds nothing, so the loop
    // ends there.
    Exec({Row("G001", "G001001001", "总公司", 1)});
    tree_.BuildTree();
    TTreeNode* finance = Root()->child(0);
    finance->setExpanded(true);
    TTreeNode* group = finance->child(0);
    group->setExpanded(true);
    EXPECT_EQ(group->childCount(), 0);
}

} // namespace
} // namespace kx
