/*
 * Takes a K8055 remote through its configuration dialog: values set on the remote must appear in
 * the controls, and changed controls must reach the remote after btnOkClick. The remote counts
 * inputs from 1 and tells on from off by a flag, while the dialog has one table for each, with
 * rows from 0.
 */
#include "modules/CoreRemote/GUI/TCoreRemoteModule.h"
#include "modules/CoreRemote/GUI/TK8055RemoteConfigForm.h"
#include "modules/CoreRemote/TK8055Remote.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TConfigFormAdapter.h"

#include "Classes/Instance/TInstanceTest.h"

#include <QComboBox>
#include <QSpinBox>
#include <QTableWidget>

#include <memory>

class K8055RemoteFormGui : public TInstanceTest {};

// The dialog of a K8055 remote shows its settings, one row per input in each list, and stores
// what was changed.
TEST_F(K8055RemoteFormGui, TheDialogLoadsAndSavesAddressIntervalAndCommands) {
  CreateInstance({&TCoreRemoteModule::ClassInfo()})->Initialize();
  const Ref<TK8055Remote> remote = MakeRef<TK8055Remote>(Ref<IInstanceData>(fInstance));
  const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, remote);
  ASSERT_TRUE(adapter);
  EXPECT_EQ(dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass().Name(), "TK8055RemoteConfigForm");
  remote->SetDeviceAddress(2);
  remote->SetCommand(3, true, "PLAYER 1-1 START");
  remote->SetCommand(5, false, "PLAYER 1-1 STOP");

  const std::unique_ptr<TBaseConfigForm> settings(
      TK8055RemoteConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, remote, fInstance));
  auto& form = dynamic_cast<TK8055RemoteConfigForm&>(*settings);
  EXPECT_EQ(form.windowTitle(), "Configure K8055 Remote");
  EXPECT_EQ(form.seDeviceAddress->value(), 2);
  // The interval was not set above, so 50 is the remote's own default.
  EXPECT_EQ(form.seUpdateInterval->value(), 50);
  EXPECT_EQ(form.seDeviceAddress->maximum(), 3);
  EXPECT_EQ(form.seUpdateInterval->singleStep(), 10);
  for (QTableWidget* list : form.lvCommands) {
    ASSERT_EQ(list->rowCount(), 5);
    EXPECT_EQ(list->item(4, 0)->text(), "Input 5");
  }
  // List 0 holds the "on" commands and list 1 the "off" commands, so input 3 on is command(0, 2).
  // The text is in a combo box in column 1, not in a table item.
  auto command = [&](int iList, int iRow) { return static_cast<QComboBox*>(form.lvCommands[iList]->cellWidget(iRow, 1)); };
  EXPECT_EQ(command(0, 2)->currentText(), "PLAYER 1-1 START");
  EXPECT_EQ(command(1, 4)->currentText(), "PLAYER 1-1 STOP");
  EXPECT_EQ(command(0, 4)->currentText(), "");
  // Even a row without a command offers choices in its drop-down list.
  EXPECT_GT(command(0, 0)->count(), 0);

  form.seUpdateInterval->setValue(120);
  command(1, 0)->setCurrentText("SYSTEMLOG off");
  // Clearing the text must remove the stored command, while the untouched one of input 5 must
  // survive the save.
  command(0, 2)->setCurrentText("");
  form.btnOkClick();
  EXPECT_EQ(remote->GetUpdateInterval(), 120);
  EXPECT_EQ(remote->GetCommand(1, false), "SYSTEMLOG off");
  EXPECT_EQ(remote->GetCommand(3, true), "");
  EXPECT_EQ(remote->GetCommand(5, false), "PLAYER 1-1 STOP");
}
