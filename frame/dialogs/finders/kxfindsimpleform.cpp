/*
 * Builds the single-condition find window: a shorter TFindWindow with narrower value boxes and
 * three buttons. OK checks the field and relation, turns the chosen field, relation and value into
 * one SQL piece with its bound values, stores them for FindText and FindValues, and accepts.
 */
#include "frame/dialogs/finders/kxfindsimpleform.h"

#include "frame/controls/input/kxcombobox.h"
#include "frame/controls/input/kxcomboedit.h"
#include "frame/controls/input/kxedit.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace kx {

TKXFindSimpleForm::TKXFindSimpleForm(QWidget* parent) : TFindWindow(true, 137, parent) {
    Panel1->setGeometry(0, 0, 427, 137);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2->setGeometry(0, 0, 427, 63);
    Label5->move(260, 8);
    Label6->move(344, 8);
    TextEdit->resize(151, TextEdit->height());
    DateEdit->resize(151, DateEdit->height());
    ComboBox3->resize(151, ComboBox3->height());
    MonthEdit->resize(74, MonthEdit->height());
    // Three 75-wide buttons from x 101 span 101 to 326, leaving 101 on each side of the 427-wide
    // panel.
    int left = 101;
    for (QPushButton* button : {SureButton, AllDataButton, CloseButton}) {
        button->setGeometry(left, 100, 75, 25);
        left += 75;
    }
}

void TKXFindSimpleForm::SureButtonClick() {
    ClearAllData();
    QString sqlRelation;
    if (!CheckFieldAndRelation(sqlRelation))
        return;
    QString expression;
    QVariantMap values;
    // A refusal returns before findText_ changes, so the last OK's result stays; when several
    // entries match, the last one's piece and values are kept.
    for (const TFieldsData* field : ChosenFields(false)) {
        const TFindResult result = BuildFindCondition(InputFor(*field, sqlRelation));
        if (!result.Accepted) {
            Refuse(result);
            return;
        }
        FollowRelation(result);
        expression = result.Piece;
        values = result.Values;
    }
    findText_ = expression;
    findValues_ = values;
    accept();
}

} // namespace kx

#include "moc_kxfindsimpleform.cpp"
