/*
 * Opens the IO-Warrior dialog on fake boards and checks what it lists, how its tables follow the
 * chosen board and what saving writes to the remote. The fakes are installed in SetUp, before a
 * dialog is created, because the device list is filled from them. The first test edits, switches
 * boards and saves in one run, so its later expectations rest on the earlier edits. The second
 * opens the dialog for a serial number that no fake has.
 */
#include "support/TFakeHidController.h"

#include "modules/CoreRemote/GUI/TCoreRemoteModule.h"
#include "modules/CoreRemote/GUI/TIOWarriorRemoteConfigForm.h"
#include "modules/CoreRemote/TIOWarriorRemote.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TConfigFormAdapter.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/TInstanceTest.h"

#include <QComboBox>
#include <QTabWidget>
#include <QTableWidget>

#include <memory>

// Two IO-Warriors (24 and 56) and a board of another kind, as fakes.
class IOWarriorRemoteFormGui : public TInstanceTest {
protected:
  void SetUp() override {
    CreateInstance({&TCoreRemoteModule::ClassInfo()})->Initialize();
    auto boards = std::make_shared<TFakeHidController>();
    // The two numbers before the serial number are the input and output report lengths in bytes.
    // The dialog counts eight rows per input byte: 3 bytes give 24 rows, 8 bytes give 64.
    boards->AddDevice({"w24", 0x07C0, 0x1501, 3, 3, "00001A2B"});
    boards->AddDevice({"k", 0x10CF, 0x5500, 9, 9, "K8055"});
    boards->AddDevice({"w56", 0x07C0, 0x1503, 8, 8, "00005656"});
    SetHidController(boards);
  }
  void TearDown() override {
    // The controller is set through a free function, not held by the fixture, so the fakes would
    // stay in place for later tests if it were not replaced here.
    SetHidController(nullptr);
    TInstanceTest::TearDown();
  }
};

// The dialog lists the IO-Warriors by size and serial number and shows the remote's board and
// commands, one row per bit of the board's input reports; choosing another board keeps the rows
// both have; saving stores the board's serial number and the rows' commands.
TEST_F(IOWarriorRemoteFormGui, TheDialogShowsTheBoardsPinsAndStoresItsChoice) {
  const Ref<TIOWarriorRemote> remote = MakeRef<TIOWarriorRemote>(Ref<IInstanceData>(fInstance));
  const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, remote);
  ASSERT_TRUE(adapter);
  EXPECT_EQ(dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass().Name(), "TIOWarriorRemoteConfigForm");
  remote->SetSerial("00005656");
  // The list gets 56 entries, fewer than the 64 rows shown later, so row 63 also checks that a row
  // without an entry is blank.
  for (int pin = 0; pin < 56; ++pin) remote->GetPortOn()->Add(pin == 30 ? "on 30" : QString());
  remote->GetPortOff()->Add("off 0");

  const std::unique_ptr<TBaseConfigForm> settings(
      TIOWarriorRemoteConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, remote, fInstance));
  auto& form = dynamic_cast<TIOWarriorRemoteConfigForm&>(*settings);
  EXPECT_EQ(form.windowTitle(), "IO-Warrior Configuration");
  // Three devices are present, but the one with another vendor and product is left out; the
  // remote's serial number then selects index 1.
  ASSERT_EQ(form.cbDevice->count(), 2);
  EXPECT_EQ(form.cbDevice->itemText(0), "IO-Warrior24 (00001A2B)");
  EXPECT_EQ(form.cbDevice->itemText(1), "IO-Warrior64 (00005656)");
  EXPECT_EQ(form.cbDevice->currentIndex(), 1);
  EXPECT_EQ(form.pcPorts->tabText(0), "Port On");
  EXPECT_EQ(form.pcPorts->tabText(1), "Port Off");
  QTableWidget& on = *form.lvPorts[0];
  QTableWidget& off = *form.lvPorts[1];
  ASSERT_EQ(on.rowCount(), 64);
  EXPECT_EQ(on.item(30, 0)->text(), "30");
  EXPECT_EQ(on.item(30, 1)->text(), "on 30");
  EXPECT_EQ(on.item(63, 1)->text(), "");
  EXPECT_EQ(off.item(0, 1)->text(), "off 0");

  // Row 3 exists for both boards, so the typed text must survive the switch without being saved
  // first.
  on.item(3, 1)->setText("typed 3");
  form.cbDevice->setCurrentIndex(0);
  ASSERT_EQ(on.rowCount(), 24);
  EXPECT_EQ(on.item(3, 1)->text(), "typed 3");
  // Row 30 lies beyond the 24 rows of the small board, yet its command is back when the larger
  // board is chosen again.
  form.cbDevice->setCurrentIndex(1);
  ASSERT_EQ(on.rowCount(), 64);
  EXPECT_EQ(on.item(30, 1)->text(), "on 30");
  // Saving with the small board chosen stores 24 entries, so "on 30" is no longer among the
  // remote's commands.
  form.cbDevice->setCurrentIndex(0);
  form.btnOkClick();
  EXPECT_EQ(remote->GetSerial(), "00001A2B");
  ASSERT_EQ(remote->GetPortOn()->GetCount(), 24);
  EXPECT_EQ(remote->GetPortOn()->GetItem(3), "typed 3");
  EXPECT_EQ(remote->GetPortOff()->GetItem(0), "off 0");
}

// Without a board the lists are empty and saving empties the serial number and the commands.
TEST_F(IOWarriorRemoteFormGui, WithoutABoardTheListsAreEmpty) {
  const Ref<TIOWarriorRemote> remote = MakeRef<TIOWarriorRemote>(Ref<IInstanceData>(fInstance));
  // Both IO-Warriors are still connected, but neither has this number, so no entry is selected and
  // there are no rows.
  remote->SetSerial("00009999");
  remote->GetPortOn()->Add("on 0");
  const std::unique_ptr<TBaseConfigForm> settings(
      TIOWarriorRemoteConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, remote, fInstance));
  auto& form = dynamic_cast<TIOWarriorRemoteConfigForm&>(*settings);
  EXPECT_EQ(form.cbDevice->currentIndex(), -1);
  EXPECT_EQ(form.lvPorts[0]->rowCount(), 0);
  form.btnOkClick();
  EXPECT_EQ(remote->GetSerial(), "");
  EXPECT_EQ(remote->GetPortOn()->GetCount(), 0);
}
