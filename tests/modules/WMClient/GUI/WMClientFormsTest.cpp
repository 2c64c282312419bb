/*
 * Drives the configuration dialog of a window-message remote through its widgets: a remote is
 * filled, the dialog is opened on it, edited and saved, and the remote is read back. The fixture
 * creates the instance with the client module's class info and initializes it before the form
 * adapter is looked up. The table's cases run in order on one dialog, so a row added by one case
 * is still listed in the next.
 */
#include "modules/WMClient/GUI/TWMClientModule.h"
#include "modules/WMClient/GUI/TWMClientRemoteConfigForm.h"
#include "modules/WMClient/TWMClientRemote.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TConfigFormAdapter.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/TInstanceTest.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

class WMClientFormsGui : public TInstanceTest {
protected:
  void SetUp() override { CreateInstance({&TWMClientModule::ClassInfo()})->Initialize(); }
  void TearDown() override {
    // Runs before the base TearDown, while fInstance can still be used.
    fInstance->GetRemoteController()->Clear();
    TInstanceTest::TearDown();
  }

  static QStringList Rows(const QTableWidget& iTable) {
    QStringList rows;
    // item() returns null for a cell that was never filled, so each row needs an item in column 0.
    for (int row = 0; row < iTable.rowCount(); ++row) rows.append(iTable.item(row, 0)->text());
    return rows;
  }
};

// The dialog copies the list and the names in and back; "Add" is enabled only with an input and a
// value, selects an input already listed instead of adding it, and "Delete" removes the selected row.
// Rows left without a command are not saved.
TEST_F(WMClientFormsGui, TheDialogEditsTheMessagesAndNames) {
  const Ref<TWMClientRemote> remote = MakeRef<TWMClientRemote>(fInstance);
  const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, remote);
  ASSERT_TRUE(adapter);
  EXPECT_EQ(dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass().Name(), "TWMClientRemoteConfigForm");
  remote->SetWindowName("Console");
  remote->GetMessages()->SetValue("3_1", "SYSTEMLOG on");
  remote->GetMessages()->SetValue("4_0", "SYSTEMLOG off");
  const std::unique_ptr<TBaseConfigForm> settings(
      TWMClientRemoteConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, remote, fInstance));
  // A cast to a reference throws std::bad_cast for another dialog class, so the test fails here
  // and not on a null pointer later.
  auto& form = dynamic_cast<TWMClientRemoteConfigForm&>(*settings);
  EXPECT_EQ(form.windowTitle(), "WMClient Configuration");
  EXPECT_EQ(form.pcMain->tabText(0), "Messages");
  EXPECT_EQ(form.pcMain->tabText(1), "Settings");
  EXPECT_EQ(form.edWindowName->text(), "Console");
  EXPECT_EQ(Rows(*form.lvMessages), (QStringList{"3_1", "4_0"}));

  struct TCase {
    const char* Input;
    const char* Value;
    bool Enabled;
    QStringList Rows;
    // The row selected after the click, -1 for none.
    int Selected;
  } const cases[] = {{"", "1", false, {"3_1", "4_0"}, -1},
                     {"5", "", false, {"3_1", "4_0"}, -1},
                     {"3", "1", true, {"3_1", "4_0"}, 0},
                     {"5", "2", true, {"3_1", "4_0", "5_2"}, 2},
                     {"4", "0", true, {"3_1", "4_0", "5_2"}, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Input) + "_" + c.Value);
    // Case 4 leaves row 2 selected; without the reset that selection could pass for the result of
    // case 5, which expects row 1.
    form.lvMessages->clearSelection();
    form.edInput->setText(c.Input);
    form.edValue->setText(c.Value);
    EXPECT_EQ(form.btnAdd->isEnabled(), c.Enabled);
    // click() does nothing on a disabled button, so the first two cases must leave the rows as
    // they are. Input 3 and value 1 form the key 3_1, which is already row 0.
    form.btnAdd->click();
    EXPECT_EQ(Rows(*form.lvMessages), c.Rows);
    const QList<QTableWidgetItem*> selected = form.lvMessages->selectedItems();
    EXPECT_EQ(selected.isEmpty() ? -1 : selected.first()->row(), c.Selected);
  }
  // Row 0 is 3_1, so 4_0 and 5_2 must remain.
  form.lvMessages->setCurrentCell(0, 0);
  form.btnDelete->click();
  EXPECT_EQ(Rows(*form.lvMessages), (QStringList{"4_0", "5_2"}));
  form.edSetOutput->setText("CONSOLE_SETOUTPUT");
  form.Save();
  EXPECT_EQ(remote->GetSetOutputMessage(), "CONSOLE_SETOUTPUT");
  const Ref<IStrings> messages = remote->GetMessages();
  // The row added without a command is no entry.
  EXPECT_EQ(messages->GetCount(), 1);
  EXPECT_EQ(messages->GetValue("4_0"), "SYSTEMLOG off");
}
