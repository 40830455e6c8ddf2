/*
 * These tests check a lookup combo box and a lookup list box. Both boxes list company names from a
 * companies query, and both are bound to the employee's COMPANY_ID. The fixture inserts two
 * companies and one employee, opens both queries, and wires a list source and a data source with
 * auto-edit turned off. The tests check that each box shows the name for the stored key, and that
 * a choice writes its key only while the employee record is being edited. They also check that
 * reopening the list query rebuilds both boxes' rows.
 */
#include "frame/controls/dataaware/kxdblookupcombobox.h"

#include "frame/controls/dataaware/kxdblookuplistbox.h"
#include "platform/db/datasets/field.h"
#include "tests/frame/controlsfixture.h"

#include <QVBoxLayout>

namespace kx {
namespace {

// An employee's department chosen by name from the department list.
class LookupBoxesTest : public test::ControlsDbTest {
protected:
    void SetUp() override {
        // The employee is stored under the second company's key, G001002, so both boxes should
        // start on that company's name.
        Exec({"INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME) VALUES "
              "('G001001', 'G001', '财务部')",
              "INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME) VALUES "
              "('G001002', 'G001', '销售部')",
              "INSERT INTO KX_EMPLOYEE_TABLE (COMPANY_ID, EMPLOYEE_RECORD_ID, EMPLOYEE_ID, "
              "EMPLOYEE_NAME) VALUES ('G001002', 'R1', 'E1', '张三')"});
        // Ordering by COMPANY_ID fixes the rows: index 0 is G001001 and index 1 is G001002. The
        // calls activated(0) and setCurrentRow(1) rely on this order.
        companies_ = NewQuery("SELECT COMPANY_ID, COMPANY_NAME FROM SYS_COMPANY_TABLE ORDER BY "
                              "COMPANY_ID",
                              &form_);
        employees_ = NewQuery("SELECT * FROM KX_EMPLOYEE_TABLE", &form_);
        companies_->Open();
        employees_->Open();
        listSource_ = new db::TDataSource(&form_);
        listSource_->SetDataSet(companies_);
        source_ = new db::TDataSource(&form_);
        // With auto-edit off, a choice made outside edit state is not written, and the second test
        // relies on that.
        source_->SetAutoEdit(false);
        source_->SetDataSet(employees_);

        auto* layout = new QVBoxLayout(&form_);
        combo_ = new TKXDBLookupComboBox(&form_);
        list_ = new TKXDBLookupListBox(&form_);
        layout->addWidget(combo_);
        layout->addWidget(list_);
        // Both boxes share one list source and one data source, so a key written through one box
        // shows in the other.
        combo_->SetListSource(listSource_);
        combo_->SetKeyField("COMPANY_ID");
        combo_->SetListField("COMPANY_NAME");
        combo_->SetDataSource(source_);
        combo_->SetDataField("COMPANY_ID");
        list_->SetListSource(listSource_);
        list_->SetKeyField("COMPANY_ID");
        list_->SetListField("COMPANY_NAME");
        list_->SetDataSource(source_);
        list_->SetDataField("COMPANY_ID");
    }

    // This reads the stored key from the employee query itself, not from either box.
    QString Department() { return employees_->FieldByName("COMPANY_ID")->AsString(); }

    QWidget form_;
    db::TQuery* companies_;
    db::TQuery* employees_;
    db::TDataSource* listSource_;
    db::TDataSource* source_;
    TKXDBLookupComboBox* combo_;
    TKXDBLookupListBox* list_;
};

TEST_F(LookupBoxesTest, ShowTheNameOfTheStoredKey) {
    EXPECT_EQ(combo_->count(), 2);
    EXPECT_EQ(combo_->currentText(), "销售部");
    EXPECT_EQ(list_->currentItem()->text(), "销售部");
}

TEST_F(LookupBoxesTest, ChoosingWritesTheKeyOnlyWhileEditing) {
    // Before Edit() is called, choosing row 0 leaves the key at G001002, and the combo goes back
    // to that name.
    emit combo_->activated(0);
    EXPECT_EQ(Department(), "G001002");
    EXPECT_EQ(combo_->currentText(), "销售部");

    employees_->Edit();
    emit combo_->activated(0);
    EXPECT_EQ(Department(), "G001001");
    EXPECT_EQ(list_->currentItem()->text(), "财务部");
    // In edit state, picking list row 1 writes G001002, and the combo follows.
    list_->setCurrentRow(1);
    EXPECT_EQ(Department(), "G001002");
    EXPECT_EQ(combo_->currentText(), "销售部");
}

TEST_F(LookupBoxesTest, ListRowsFollowTheListDataSet) {
    Exec({"INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME) VALUES "
          "('G001003', 'G001', '后勤部')"});
    // Closing and reopening the list query is what makes the boxes reload their rows. The RecNo
    // check shows that the reload leaves the list query on its first record.
    companies_->Close();
    companies_->Open();
    EXPECT_EQ(combo_->count(), 3);
    EXPECT_EQ(list_->count(), 3);
    EXPECT_EQ(companies_->RecNo(), 1);
}

} // namespace
} // namespace kx
