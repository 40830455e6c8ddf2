/*
 * Generic read-only choice dialog: the caller fills and opens Query_Select, and DBGrid shows it
 * through Source_Select. On show, the window is centred on its screen and the columns' display
 * widths are fitted toward a total of kTotalWidth by FitDisplayWidths. OK, F3 and Enter accept,
 * and Close and F12 reject. A double-click accepts only when there are rows.
 */
#include "frame/dialogs/pickers/selectform.h"

#include "frame/controls/grids/kxndbgrid.h"
#include "platform/db/database/query.h"
#include "platform/db/datasets/datasource.h"
#include "platform/db/datasets/field.h"
#include "platform/sys/finally.h"
#include "platform/ui/keypreview.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace kx {
namespace {

// Target sum of all display widths.
constexpr double kTotalWidth = 102;

} // namespace

// Below the target, every width grows by the same amount. Above it, wider columns shrink by larger
// multiples of a step. Example: {10,50,80} sums to 140, so the step is round(38/3 - 1) = 12 and
// the result is {10, 38, 56}. An empty list comes back unchanged.
QList<int> FitDisplayWidths(const QList<int>& widths) {
    if (widths.isEmpty())
        return widths;
    double sum = 0;
    for (int width : widths)
        sum += width;
    const double count = double(widths.size());
    QList<int> fitted;
    if (sum < kTotalWidth) {
        // Example: {20,30,40} sums to 90, so add is round(12/3 - 1) = 3, giving {23,33,43}.
        const int add = int(std::nearbyint((kTotalWidth - sum) / count - 1));
        for (int width : widths)
            fitted << width + add;
        return fitted;
    }
    const int a = int(std::nearbyint((sum - kTotalWidth) / count - 1));
    for (int width : widths) {
        // Shrink tiers: over 10 steps loses 4 steps, over 8 loses 3, over 6 loses 2, over 3 loses
        // 1; narrower columns stay as they are.
        if (width > 10 * a)
            fitted << width - 4 * a;
        else if (width > 8 * a)
            fitted << width - 3 * a;
        else if (width > 6 * a)
            fitted << width - 2 * a;
        else if (width > 3 * a)
            fitted << width - a;
        else
            fitted << width;
    }
    return fitted;
}

TSelectForm::TSelectForm(QWidget* parent)
    : QDialog(parent), Query_Select(new db::TQuery(this)), Source_Select(new db::TDataSource(this)),
      DBGrid(new TKXNDBGrid(this)), SureButton(new QPushButton(QStringLiteral("确认[F3]"), this)),
      CloseButton(new QPushButton(QStringLiteral("关闭[F12]"), this)) {
    setWindowTitle(QStringLiteral("数据选择窗口"));
    resize(660, 384);
    Query_Select->SetParamCheck(false);
    Source_Select->SetDataSet(Query_Select);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs |
                       dgRowSelect | dgAlwaysShowSelection | dgConfirmDelete | dgCancelOnExit);
    DBGrid->SetReadOnly(true);
    DBGrid->ShowEmptyRows = true;
    DBGrid->SetDataSource(Source_Select);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SureButton);
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    SureButton->setDefault(true);
    connect(SureButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click on an empty or closed list does nothing.
    DBGrid->OnDblClick = [this](QObject*) {
        if (Query_Select->Active() && !Query_Select->IsEmpty())
            SureButton->click();
    };
    // Keys are previewed before the grid sees them, so Enter accepts even while the grid has
    // focus.
    new ui::KeyPreview(this, [this](QKeyEvent* event) {
        switch (event->key()) {
        case Qt::Key_F3:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            SureButton->click();
            return true;
        case Qt::Key_F12:
            CloseButton->click();
            return true;
        default:
            return false;
        }
    });
}

TSelectForm::~TSelectForm() {
    // The list's controls hear of the close; a refusal of theirs is told
    // later, as no exception may leave a destructor.
    sys::RunTellingLater([this] { Query_Select->Close(); });
}

void TSelectForm::showEvent(QShowEvent* event) {
    // On the screen's centre, not over whichever window opened it.
    if (const QScreen* current = screen())
        move(current->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    // Columns are fitted after the base show, and only if the caller opened the query beforehand.
    FitColumns();
    DBGrid->setFocus();
}

void TSelectForm::FitColumns() {
    if (!Query_Select->Active())
        return;
    const QList<db::TField*> fields(Query_Select->Fields().begin(), Query_Select->Fields().end());
    QList<int> widths;
    for (const db::TField* field : fields)
        widths << field->DisplayWidth();
    widths = FitDisplayWidths(widths);
    // FitDisplayWidths returns one width per input, so widths lines up index by index with fields.
    for (int i = 0; i < fields.size(); ++i)
        fields[i]->SetDisplayWidth(widths[i]);
}

} // namespace kx

#include "moc_selectform.cpp"
