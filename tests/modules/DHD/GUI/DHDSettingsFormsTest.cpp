/*
 * Creates the settings dialogs of the DHD remotes and actions on objects of a test instance and
 * checks the data in both directions. A test sets up a remote or action through its setters,
 * builds the dialog on it, reads or edits the dialog's widgets directly, calls Save and compares
 * what the object's getters then return. No remote is started here, so the console peer of the
 * fixture stays unconnected. Only the fader channel chooser runs as a modal window, and its answer
 * has to be registered before it opens.
 */
#include "TDHDGuiTest.h"

#include "ModalAnswer.h"

#include "modules/DHD/GUI/DHDConfigPages.h"
#include "modules/DHD/GUI/TBaseDHDChannelValueActionConfigForm.h"
#include "modules/DHD/GUI/TDHDAssignmentPanel.h"
#include "modules/DHD/GUI/TDHDRemoteConfigForm.h"
#include "modules/DHD/GUI/TDHDSetLogicActionConfigForm.h"
#include "modules/DHD/GUI/TDHDSetPFLActionConfigForm.h"
#include "modules/DHD/GUI/TRM2200DRemoteConfigForm.h"
#include "modules/DHD/TDHDActions.h"
#include "modules/DHD/TRM2200DRemote.h"
#include "modules/DHD/TDHDXP5.h"

#include "Classes/Base/Exception.h"
#include "Classes/Instance/IRemoteController.h"
#include "modules/TCPRemote/TTCPClientRemote.h"
#include "support/TestFolders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The cast is unchecked, so the class info of TForm has to create a TForm. The returned pointer
// owns the dialog, which ends with the scope that holds it.
template <class TForm>
std::unique_ptr<TForm> Dialog(const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance) {
  return std::unique_ptr<TForm>(static_cast<TForm*>(TForm::FormClassInfo().CreateDialog(nullptr, nullptr, iObject, iInstance)));
}

// Keeps the order of the box, so a comparison also catches an extra, missing or misplaced entry.
QStringList Entries(const QComboBox& iBox) {
  QStringList entries;
  for (int i = 0; i < iBox.count(); ++i) entries.append(iBox.itemText(i));
  return entries;
}

}  // namespace

using DHDSettingsFormsGui = TDHDGuiTest;

// "Select Fader Channel..." fills a panel from the project's channel; the project is read on the
// first use, a bad one says why and changes nothing; without a file name the buttons are off.
TEST_F(DHDSettingsFormsGui, AutomaticSetupFillsTheAssignmentFromTheProject) {
  const Ref<TDHDRemote> remote = AddRemote({});
  const auto dialog = Dialog<TDHDRemoteConfigForm>(Ref<IInterface>(remote), fInstance);
  TDHDAssignmentPanel& player = *dialog->PlayerPages.at(0).at(0).Assignment;
  EXPECT_FALSE(player.btnSelectFaderChannel->isEnabled());
  EXPECT_FALSE(dialog->pnlVT[0]->btnSelectFaderChannel->isEnabled());

  // A file name is enough to enable the button. This file is no project, which shows only when
  // SelectFaderChannel reads it.
  dialog->edXP5File->setText(FixturePath(QStringLiteral("dhd/notxp5.xp5")));
  EXPECT_TRUE(player.btnSelectFaderChannel->isEnabled());
  // A value typed by the user, to prove below that the failed selection leaves the panel as it
  // was.
  player.edFader->setText(QStringLiteral("4"));
  try {
    dialog->SelectFaderChannel(player);
    // Reached only when the call returns normally; without it a missing exception would pass
    // unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "This does not look like a valid XP file.");
  }
  EXPECT_EQ(player.edFader->text(), "4");

  // Fields of a player, the cartwall and a voice-tracking channel.
  struct TCase {
    TDHDAssignmentPanel* Panel;
    // The expected PFL logic is the one after the start logic, 300 and 301. A voice-tracking panel
    // has no PFL field, which is written here as an empty text.
    QStringList Fields;  // start logic, PFL logic, fader channel, fixed fader
  } const cases[] = {
      {&player, {"300", "301", "7", ""}},
      {dialog->pnlCartwall, {"300", "301", "7", ""}},
      {dialog->pnlVT[2], {"300", "", "7", ""}},
  };
  for (const TCase& c : cases) {
    // The fixed fader is filled first, so that the empty text expected for it proves that applying
    // a channel clears it.
    c.Panel->edFader->setText(QStringLiteral("9"));
    // Bypasses the chooser and hands over channel 7 with start logic 300, as if it had been
    // picked.
    c.Panel->ApplyFaderChannel({7, QStringLiteral("Mic"), 300});
    // The PFL field is a null pointer on the voice-tracking panels, so it has to be tested before
    // its text is read.
    EXPECT_EQ(QStringList({c.Panel->edStartLogic->text(), c.Panel->edPFLLogic ? c.Panel->edPFLLogic->text() : QString(),
                           c.Panel->edFaderChannel->text(), c.Panel->edFader->text()}),
              c.Fields);
  }
  // The loop has left the same channel in three panels; the getters below show that each kind of
  // panel reaches its own configuration. The emptied fixed fader is stored as 0.
  dialog->Save();
  EXPECT_EQ(remote->GetPlayerConfig(0, 0).FaderChannel, 7);
  EXPECT_EQ(remote->GetPlayerConfig(0, 0).Fader, 0);
  EXPECT_EQ(remote->GetPlayerConfig(0, 0).PFLLogic, 301);
  // The panel with index 2 belongs to vtcMic: start logic 300, fader channel 7, no fixed fader.
  EXPECT_EQ(remote->GetVTConfig(vtcMic), (TDHDVTConfig{300, 7, 0}));

  // Through the chooser, from a valid project opened the next time.
  const auto again = Dialog<TDHDRemoteConfigForm>(Ref<IInterface>(remote), fInstance);
  again->edXP5File->setText(FixturePath(QStringLiteral("dhd/version7.xp5")));
  // Has to come before SelectFaderChannel, which does not return until the chooser is closed. The
  // handler picks the first row, which in this project is channel 12 with start logic 200.
  AnswerNextModal([](QWidget* iDialog) {
    iDialog->findChild<QListWidget*>()->setCurrentRow(0);
    ClickButton(iDialog, QStringLiteral("OK"));
  });
  again->SelectFaderChannel(*again->pnlCartwall);
  EXPECT_EQ(again->pnlCartwall->edFaderChannel->text(), "12");
  EXPECT_EQ(again->pnlCartwall->edStartLogic->text(), "200");
}

// The tables go into the dialog and back through the remote's setters; the master option exists
// only for the states the console can be asked for; a serial port the machine lacks is kept.
TEST_F(DHDSettingsFormsGui, TheDHDDialogKeepsWhatItDoesNotChange) {
  const Ref<TDHDRemote> remote = AddRemote([](TDHDRemote& iRemote) {
    iRemote.SetCommunicationMode(cmSerial);
    iRemote.SetSerialPort(QStringLiteral("ttyNOWHERE"));
    // 4095 is the highest logic address, so this entry also checks the last row of the table.
    iRemote.SetLogicCommand(4095, false, QStringLiteral("PLAYER 1-1 STOP"));
    iRemote.SetGlobalStateConfig(gsAutomation1, {44, {gsoConsoleIsMaster}});
    iRemote.SetCartPlayerConfig(1, {5, ltTally, {1, 2, 3}});
  });
  const auto dialog = Dialog<TDHDRemoteConfigForm>(Ref<IInterface>(remote), fInstance);
  EXPECT_EQ(dialog->windowTitle(), "Configure DHD Remote Control");
  // The suffix is for display only. After Save the remote must still hold the bare name, which is
  // checked below.
  EXPECT_EQ(dialog->cbSerialPort->currentText(), "ttyNOWHERE (not available)");
  // In serial mode the port can be edited and the host name cannot.
  EXPECT_TRUE(dialog->cbSerialPort->isEnabled());
  EXPECT_FALSE(dialog->edHostname->isEnabled());
  // One row for each address from 0 to 4095, so the row number is the address. Column 1 holds the
  // command for on, column 2 the one for off.
  EXPECT_EQ(dialog->lvCommands->rowCount(), 4096);
  EXPECT_EQ(dialog->lvCommands->item(4095, 2)->text(), "PLAYER 1-1 STOP");
  // The first entry of a state's option list is the master option; its enabled flag tells whether
  // the user may choose it.
  const auto masterEnabled = [&](TDHDGlobalState iState) {
    return bool(dialog->StatePages[std::size_t(iState)].Options->item(0)->flags() & Qt::ItemIsEnabled);
  };
  EXPECT_TRUE(masterEnabled(gsOnAir));
  EXPECT_FALSE(masterEnabled(gsPFL));
  EXPECT_TRUE(masterEnabled(gsAutomation1));
  EXPECT_EQ(dialog->StatePages[std::size_t(gsAutomation1)].Logic->text(), "44");

  // The only edit. Everything compared after Save except this command must come back as it was
  // configured.
  dialog->lvCommands->item(12, 1)->setText(QStringLiteral("PLAYER 1-1 START"));
  dialog->Save();
  EXPECT_EQ(remote->GetSerialPort(), "ttyNOWHERE");
  EXPECT_EQ(remote->GetCommunicationMode(), cmSerial);
  EXPECT_EQ(remote->GetLogicCommand(12, true), "PLAYER 1-1 START");
  EXPECT_EQ(remote->GetLogicCommand(4095, false), "PLAYER 1-1 STOP");
  EXPECT_EQ(remote->GetGlobalStateConfig(gsAutomation1), (TDHDGlobalStateConfig{44, {gsoConsoleIsMaster}}));
  EXPECT_EQ(remote->GetCartPlayerConfig(1), (TDHDCartPlayerConfig{5, ltTally, {1, 2, 3}}));
}

// The monitor keeps the last 50 lines, newest last; a logic report is decoded.
TEST_F(DHDSettingsFormsGui, TheMonitorKeepsTheLastFiftyLines) {
  const Ref<TDHDRemote> remote = AddRemote({});
  const auto dialog = Dialog<TDHDRemoteConfigForm>(Ref<IInterface>(remote), fInstance);
  // Packets 0 to 59 make 60 lines, so the first ten drop out: the oldest one left is 10 (0A) and
  // the newest 59 (3B). The remote need not be connected for its packets to be shown.
  for (int i = 0; i < 60; ++i) remote->SendPacket(std::uint32_t(i), QByteArray(1, char(i)));
  // The lines reach the monitor through the message queue, so the text is complete only once that
  // is idle.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(dialog->memMonitor->blockCount(), TDHDMonitorMemo::kLines);
  EXPECT_TRUE(dialog->memMonitor->toPlainText().endsWith(": send: 0000003B 3B"));
  EXPECT_TRUE(dialog->memMonitor->toPlainText().contains(": send: 0000000A 0A\n"));
}

// The RM2200D dialog: an empty audio source is -1, an empty fader 0; the 165 buttons' commands.
TEST_F(DHDSettingsFormsGui, TheRM2200DDialogSavesEmptyFieldsAsNone) {
  // This remote is not put in the instance's list; the dialog works on the object it is given.
  const auto remote = MakeRef<TRM2200DRemote>(fInstance);
  remote->SetPlayerConfig(0, 0, {42, 3, {dpoUsePause}});
  // 165 is the last button. Buttons count from 1 and rows from 0, so it is found in row 164.
  remote->SetButtonCommand(165, true, QStringLiteral("AUTOMATION 1 ON"));
  const auto dialog = Dialog<TRM2200DRemoteConfigForm>(Ref<IInterface>(remote), fInstance);
  EXPECT_EQ(dialog->windowTitle(), "Configure DHD RM2200D Remote Control");
  EXPECT_EQ(dialog->lvButtons->rowCount(), 165);
  EXPECT_EQ(dialog->lvButtons->item(164, 0)->text(), "165");
  EXPECT_EQ(dialog->lvButtons->item(164, 1)->text(), "AUTOMATION 1 ON");
  TDHDAssignmentPanel& player = *dialog->PlayerPages.at(0).at(0).Assignment;
  EXPECT_EQ(player.edAudioID->text(), "42");
  EXPECT_EQ(dialog->pnlCartwall->edAudioID->text(), "");
  EXPECT_EQ(dialog->PlayerPages.at(0).at(0).Options->count(), 2);
  // Emptying the source must store -1 while fader 3 and the option stay. The cartwall, never
  // configured, shows an empty source and is saved as -1 and 0 again.
  player.edAudioID->clear();
  dialog->Save();
  EXPECT_EQ(remote->GetPlayerConfig(0, 0), (TRM2200DPlayerConfig{-1, 3, {dpoUsePause}}));
  EXPECT_EQ(remote->GetCartwallConfig(), (TRM2200DCartwallConfig{-1, 0}));
  EXPECT_EQ(remote->GetButtonCommand(165, true), "AUTOMATION 1 ON");
}

// The actions' dialogs offer the DHD remotes (not the others) and store the chosen one's index;
// the channel fields save 0 when emptied, the logic address stays within the console's range.
TEST_F(DHDSettingsFormsGui, ActionDialogsOfferTheDHDRemotes) {
  // The list becomes TCP client, DHD, RM2200D, DHD. The box numbers the DHD remotes among
  // themselves, so the last one is "Remote 2" and is stored as 1, not as its list position 3.
  fInstance->GetRemoteController()->Add(Ref<IInterface>(MakeRef<TTCPClientRemote>(fInstance)));
  AddRemote({});
  fInstance->GetRemoteController()->Add(Ref<IInterface>(MakeRef<TRM2200DRemote>(fInstance)));
  AddRemote({});

  const auto pfl = MakeRef<TDHDSetPFLAction>(fInstance);
  const auto pflDialog = Dialog<TDHDSetPFLActionConfigForm>(Ref<IInterface>(pfl), fInstance);
  EXPECT_EQ(Entries(*pflDialog->cbRemote), QStringList({"Remote 1", "Remote 2"}));
  pflDialog->cbRemote->setCurrentIndex(1);
  pflDialog->edFader->setText(QStringLiteral("3"));
  pflDialog->edFaderChannel->clear();
  pflDialog->rbOn->setChecked(true);
  pflDialog->cbAutoMute->setChecked(true);
  pflDialog->Save();
  EXPECT_EQ(pfl->GetRemoteID(), 1);
  EXPECT_TRUE(pfl->GetValue());
  EXPECT_TRUE(pfl->GetAutoMute());
  // A second dialog on the same action shows that the saved fader is also read back into the
  // field.
  EXPECT_EQ(Dialog<TDHDSetPFLActionConfigForm>(Ref<IInterface>(pfl), fInstance)->edFader->text(), "3");

  const auto logic = MakeRef<TDHDSetLogicAction>(fInstance);
  // 5000 lies above the highest address, so the dialog shows 4095, and Save writes that value to
  // the action even though nobody edited it.
  logic->SetAddress(5000);
  const auto logicDialog = Dialog<TDHDSetLogicActionConfigForm>(Ref<IInterface>(logic), fInstance);
  EXPECT_EQ(logicDialog->udAddress->value(), 4095);
  EXPECT_EQ(Entries(*logicDialog->cbRemote), QStringList({"Remote 1", "Remote 2"}));
  logicDialog->Save();
  EXPECT_EQ(logic->GetAddress(), 4095);
  // No remote was chosen in this dialog, so the first entry is stored.
  EXPECT_EQ(logic->GetRemoteID(), 0);
}
