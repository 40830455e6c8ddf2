/*
 * TBREnvironmentEditor lists the functions of either the report's environment or the global one,
 * as the radio buttons choose; Shown picks the list, Refresh rebuilds the grid from its names in
 * order, and an edit typed into a cell is written back through CellChanged, which then rebuilds
 * the grid. The refreshing_ flag stops itemChanged signals raised while the grid is being filled
 * from being taken as edits. New functions come from TBRNewEntryDialog; a changed expression comes
 * from the expression builder and is written into its grid cell, so it takes the same CellChanged
 * path.
 */
#include "bandreport/editors/brenvironmenteditor.h"

#include "bandreport/editors/brexpressionbuilder.h"
#include "platform/ui/application.h"
#include "platform/ui/messagedialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kx {

namespace {

constexpr int kNameColumn = 0;
constexpr int kExpressionColumn = 1;

// Gives each button an object name, by which findChild can look it up.
QPushButton* EditorButton(const QString& caption, const QString& name) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    return button;
}

} // namespace

TBRNewEntryDialog::TBRNewEntryDialog(QObject* component, TBREvEnvironment* environment,
                                     QWidget* parent)
    : QDialog(parent), NameEdit(new QLineEdit), ExpressionEdit(new QLineEdit) {
    setWindowTitle(QStringLiteral("New entry"));
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    ExpressionEdit->setObjectName(QStringLiteral("ExpressionEdit"));
    auto* more = EditorButton(QStringLiteral("..."), QStringLiteral("ExpressionBuilderButton"));
    // Opens the expression builder on the current text; the builder empties its output when
    // cancelled, so the field is only replaced on acceptance.
    connect(more, &QPushButton::clicked, this, ui::Guard([this, component, environment] {
                QString expression = ExpressionEdit->text();
                if (ShowExpressionBuilder(QString(), expression, component, environment))
                    ExpressionEdit->setText(expression);
            }));
    auto* expression = new QHBoxLayout;
    expression->addWidget(ExpressionEdit, 1);
    expression->addWidget(more);
    auto* ok = EditorButton(QStringLiteral("&OK"), QStringLiteral("OkButton"));
    auto* cancel = EditorButton(QStringLiteral("&Cancel"), QStringLiteral("CancelButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name :"), NameEdit);
    form->addRow(QStringLiteral("Expression :"), expression);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The width is fixed at 420; the height comes from the layout's hint.
    resize(420, sizeHint().height());
}

TBREnvironmentEditor::TBREnvironmentEditor(TBREvEnvironment* environment, bool allowGlobal,
                                           TBRExpressionBuilder* builder, QWidget* parent)
    : QDialog(parent), environment_(environment), builder_(builder), grid_(new QTableWidget(0, 2)),
      local_(new QRadioButton(QStringLiteral("&Local defines"))),
      global_(new QRadioButton(QStringLiteral("&Global defines"))) {
    setWindowTitle(QStringLiteral("User Defined Functions Edtor"));
    grid_->setObjectName(QStringLiteral("UDFGrid"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Expression")});
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->verticalHeader()->hide();
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Edits typed into either column reach the environment only through CellChanged.
    connect(grid_, &QTableWidget::itemChanged, this,
            ui::Guard([this](QTableWidgetItem* item) { CellChanged(item); }));
    connect(grid_, &QTableWidget::cellDoubleClicked, this, ui::Guard([this] { EditClick(); }));
    local_->setObjectName(QStringLiteral("LocalButton"));
    global_->setObjectName(QStringLiteral("GlobalButton"));
    // Local is only offered when a report environment was given, and Global only when allowGlobal
    // is true.
    local_->setEnabled(environment != nullptr);
    global_->setEnabled(allowGlobal);
    // toggled fires for both the button turning off and the one turning on; only the one turning
    // on reacts, so each switch refreshes the grid.
    connect(local_, &QRadioButton::toggled, this, ui::Guard([this](bool on) {
                if (on)
                    ShowLocal(true);
            }));
    connect(global_, &QRadioButton::toggled, this, ui::Guard([this](bool on) {
                if (on)
                    ShowLocal(false);
            }));

    auto* add = EditorButton(QStringLiteral("&Add"), QStringLiteral("AddButton"));
    auto* edit = EditorButton(QStringLiteral("&Edit"), QStringLiteral("EditButton"));
    // Functions are kept once defined: removing one could break the
    // expressions that refer to it.
    auto* remove = EditorButton(QStringLiteral("&Delete"), QStringLiteral("DeleteButton"));
    remove->setEnabled(false);
    auto* close = EditorButton(QStringLiteral("Close"), QStringLiteral("CloseButton"));
    connect(add, &QPushButton::clicked, this, ui::Guard([this] { AddClick(); }));
    connect(edit, &QPushButton::clicked, this, ui::Guard([this] { EditClick(); }));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* choice = new QHBoxLayout;
    choice->addWidget(local_);
    choice->addWidget(global_);
    choice->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(edit);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    resize(520, 360);
    (environment ? local_ : global_)->setChecked(true);
    Refresh();
}

// The global list is shown whenever Local is unchecked or there is no report environment, so a
// null environment_ is never returned.
TBREvEnvironment* TBREnvironmentEditor::Shown() const {
    return local_->isChecked() && environment_ ? environment_ : &GlobalReportEnvironment();
}

// builder_ is a QPointer, so if the builder has been destroyed it reads as null and no component
// is passed on.
QObject* TBREnvironmentEditor::Component() const {
    return builder_ ? builder_->Component() : nullptr;
}

// With no report environment, a request for the local list checks Global instead; checking a
// button that was unchecked re-enters here through its toggled handler, which refreshes once more.
void TBREnvironmentEditor::ShowLocal(bool local) {
    (local && environment_ ? local_ : global_)->setChecked(true);
    Refresh();
}

void TBREnvironmentEditor::Refresh() {
    // While this flag is set, CellChanged ignores every itemChanged signal, including those raised
    // by the setItem calls below.
    refreshing_ = true;
    const TBREvEnvironment* shown = Shown();
    const QStringList names = shown->Names();
    // The grid's row order is the order of Names(); CellChanged and EditClick map a row back to
    // its name by this position.
    grid_->setRowCount(int(names.size()));
    for (int row = 0; row < names.size(); ++row) {
        grid_->setItem(row, kNameColumn, new QTableWidgetItem(names.at(row)));
        grid_->setItem(row, kExpressionColumn,
                       new QTableWidgetItem(shown->FunctionText(names.at(row))));
    }
    // Only the name column is fitted; the expression column stretches to fill the rest.
    grid_->resizeColumnToContents(kNameColumn);
    refreshing_ = false;
}

// Maps the edited row back to a function name by position: a name-column edit renames it, and an
// expression-column edit replaces its text unless the environment is compiled.
void TBREnvironmentEditor::CellChanged(QTableWidgetItem* item) {
    if (refreshing_)
        return;
    TBREvEnvironment* shown = Shown();
    const QStringList names = shown->Names();
    // A row beyond the current names, for example after the list changed since the last refresh,
    // is ignored.
    if (item->row() >= names.size())
        return;
    const QString name = names.at(item->row());
    if (item->column() == kNameColumn) {
        if (!shown->RenameFunction(name, item->text()))
            ui::ShowMessageDialog(this, windowTitle(),
                                  QStringLiteral("\"%1\" is empty or names another function")
                                      .arg(item->text().trimmed()),
                                  ui::MessageIcon::Warning, ui::MessageButtons::Ok);
    } else if (!shown->IsCompiled()) {
        // A compiled environment is in use by a running report: its
        // functions stay as they are.
        shown->ReplaceFunction(name, item->text());
    }
    // Rebuilding from the stored functions puts back the old text of a refused rename or of an
    // expression change to a compiled environment.
    Refresh();
}

void TBREnvironmentEditor::AddClick() {
    TBREvEnvironment* shown = Shown();
    // The dialog's builder offers the report's functions even while the global list is shown.
    TBRNewEntryDialog entry(Component(), environment_, this);
    if (ui::ExecModal(entry) != QDialog::Accepted)
        return;
    const QString name = entry.NameEdit->text().trimmed();
    // The duplicate test looks up the upper-cased name, so "total" is refused when the list holds
    // "TOTAL".
    if (name.isEmpty() || shown->Names().contains(name.toUpper())) {
        ui::ShowMessageDialog(this, windowTitle(),
                              QStringLiteral("\"%1\" is empty or names another function").arg(name),
                              ui::MessageIcon::Warning, ui::MessageButtons::Ok);
        return;
    }
    shown->DefineFunction(name, entry.ExpressionEdit->text());
    Refresh();
}

// The built expression is written into the grid cell rather than straight to the environment; the
// resulting itemChanged runs CellChanged, which stores it and refreshes.
void TBREnvironmentEditor::EditClick() {
    const int row = grid_->currentRow();
    TBREvEnvironment* shown = Shown();
    const QStringList names = shown->Names();
    if (row < 0 || row >= names.size())
        return;
    QString expression = shown->FunctionText(names.at(row));
    // A cancelled builder returns false, leaving the cell as it was.
    if (!ShowExpressionBuilder(QString(), expression, Component(), environment_))
        return;
    grid_->item(row, kExpressionColumn)->setText(expression);
}

void ShowFunctionsEditor(TBREvEnvironment* environment, bool allowGlobal,
                         TBRExpressionBuilder* builder) {
    // The builder is both the source of the component and the editor's parent; when it is null,
    // the editor has no parent.
    TBREnvironmentEditor editor(environment, allowGlobal, builder, builder);
    ui::ExecModal(editor);
}

} // namespace kx
