/*
 * Drives the MIDI configuration dialogs against a pseudo-terminal that plays the hardware. Bytes
 * written to the terminal's controller end come out at its input end, are read by whichever side
 * has the device open (the running remote or the form itself), and end as rows of the form's
 * monitor. Those rows arrive through the main thread's queues, so a test has to pump with
 * WaitForRows before it reads them. Edits stay in the form until btnOkClick hands them to the
 * remote, and the answer to a modal dialog is set up before the call that opens it.
 */
#include "MidiTestDevices.h"

#include "Classes/Instance/TInstanceTest.h"
#include "GUI/ModalAnswer.h"
#include "support/TPseudoTerminalPair.h"

#include "modules/MIDI/GUI/TEditMidiCommandsForm.h"
#include "modules/MIDI/GUI/TMidiCommandConfigForm.h"
#include "modules/MIDI/GUI/TMidiCommandListTreeView.h"
#include "modules/MIDI/GUI/TMidiRemoteConfigForm.h"
#include "modules/MIDI/GUI/TWindowsMidiGUIModule.h"
#include "modules/MIDI/TMidiCommand.h"
#include "modules/MIDI/TMidiRemote.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TConfigFormAdapter.h"

#include "Classes/Objects/IMainThreadPump.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QTreeWidget>

#include <memory>

#include <gtest/gtest.h>

// "Input0" is one end of a socat pseudo-terminal pair, "Input1" a node that does not exist.
class MidiSettingsFormGui : public TInstanceTest {
protected:
  // The terminals and midi.ini come before CreateInstance, so both device entries are on disk when
  // the instance is initialized.
  void SetUp() override {
    const QString failure = fTerminals.Start(TempPath("input"), TempPath("controller"));
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    // The section numbers are the device numbers the tests use: 0 can be opened, 1 is listed but
    // its node is absent.
    WriteTempFile("config/midi.ini", ("[Input0]\r\nName=Pad\r\nDevice=" + TempPath("input") +
                                      "\r\n[Input1]\r\nName=Gone\r\nDevice=" + TempPath("missing") + "\r\n")
                                         .toUtf8());
    CreateInstance({&TWindowsMidiGUIModule::ClassInfo()})->Initialize();
    fRemote = MakeRef<TMidiRemote>(Ref<IInstanceData>(fInstance));
  }
  // The remote was built on the instance, so its reference is given up before the base class tears
  // down.
  void TearDown() override {
    fRemote = {};
    TInstanceTest::TearDown();
  }
  // Creates the form through its class info with the fixture's remote as the edited object; the
  // caller owns it.
  std::unique_ptr<TMidiRemoteConfigForm> Dialog() {
    return std::unique_ptr<TMidiRemoteConfigForm>(dynamic_cast<TMidiRemoteConfigForm*>(
        TMidiRemoteConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, fRemote, fInstance)));
  }
  // Counts this process's own descriptors on the input end, which tells whether the device is
  // closed (0), open once (1) or opened twice (2).
  int Opened() { return OpenCount(QStringLiteral("/proc/self/fd"), TempPath("input")); }
  // Serves the main thread (its message queues too) until the monitor has that many rows
  // (bounded, in real time).
  static bool WaitForRows(QTreeWidget& iList, int iCount) {
    const QDeadlineTimer deadline(60000);
    while (iList.topLevelItemCount() < iCount && !deadline.hasExpired()) {
      // Qt events get their turn only when the pump had nothing to do, for at most 20 ms, so a
      // backlog of messages is worked off first.
      if (MainThreadPump()->ProcessPending() == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Asks the list again instead of the clock, so rows that came in on the last pass still count.
    return iList.topLevelItemCount() >= iCount;
  }

  TPseudoTerminalPair fTerminals;
  Ref<TMidiRemote> fRemote;
};

TEST_F(MidiSettingsFormGui, TheFactoryFindsTheDialogsOfRemoteAndCommand) {
  const Ref<IConfigFormAdapter> remote = FindConfigFormAdapter(fInstance, fRemote);
  ASSERT_TRUE(remote);
  // The cast is to a reference: an adapter of another type throws and fails the test instead of
  // giving a null to follow.
  EXPECT_EQ(dynamic_cast<TConfigFormAdapter&>(*remote).DialogClass().Name(), "TMidiRemoteConfigForm");
  const Ref<IConfigFormAdapter> command = FindConfigFormAdapter(
      fInstance, Ref<IMidiCommand>(MakeRef<TMidiCommand>(Ref<IInstanceData>(fInstance))));
  ASSERT_TRUE(command);
  EXPECT_EQ(dynamic_cast<TConfigFormAdapter&>(*command).DialogClass().Name(), "TMidiCommandConfigForm");
}

// The running remote holds the device: the monitor shows checked and disabled, and messages arrive
// without the form opening the device a second time.
TEST_F(MidiSettingsFormGui, ARunningRemoteFeedsTheMonitor) {
  // Activated before the dialog is built, because the form's starting state depends on whether the
  // remote is running.
  fRemote->SetActive(true);
  ASSERT_TRUE(fRemote->GetActive());
  const auto form = Dialog();
  EXPECT_EQ(form->windowTitle(), "MIDI Configuration");
  EXPECT_TRUE(form->cbMonitor->isChecked());
  EXPECT_FALSE(form->cbMonitor->isEnabled());
  EXPECT_FALSE(form->cbDevice->isEnabled());
  EXPECT_EQ(Opened(), 1);
  // Seven bytes make two messages, the note 90 3C 64 and the SysEx F0 7D 01 F7, hence the two rows
  // awaited below.
  ASSERT_TRUE(WriteTo(TempPath("controller"), QByteArray("\x90\x3C\x64\xF0\x7D\x01\xF7", 7)));
  ASSERT_TRUE(WaitForRows(*form->lvMonitor, 2));
  const QTreeWidgetItem& note = *form->lvMonitor->topLevelItem(0);
  EXPECT_EQ(QStringList({note.text(0), note.text(1), note.text(2)}), QStringList({"90", "3C", "64"}));
  const QTreeWidgetItem& sysex = *form->lvMonitor->topLevelItem(1);
  EXPECT_EQ(QStringList({sysex.text(0), sysex.text(1), sysex.text(2)}),
            QStringList({"SYSEX", "", "F0 7D 01 F7"}));
  EXPECT_EQ(Opened(), 1);
}

// Learning: a note becomes a command with its bytes when its dialog is confirmed, Cancel adds
// nothing, and a SysEx row cannot become one.
TEST_F(MidiSettingsFormGui, DoubleClickingAMessageMakesACommandOfIt) {
  const auto form = Dialog();
  ASSERT_TRUE(form->cbMonitor->isEnabled());
  // With the remote inactive nothing else has the device open, so ticking the box makes the form
  // open it: the count goes to 1.
  form->cbMonitor->setChecked(true);
  EXPECT_EQ(Opened(), 1);
  ASSERT_TRUE(WriteTo(TempPath("controller"), QByteArray("\x90\x3C\x64\xF0\x01\xF7", 6)));
  ASSERT_TRUE(WaitForRows(*form->lvMonitor, 2));

  // The answer has to be in place first: LearnFromRow shows its dialog and comes back only once
  // that is closed.
  AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "Cancel"); });
  EXPECT_FALSE(form->LearnFromRow(0));
  EXPECT_EQ(form->WorkingCommands()->GetCount(), 0);
  QString shown;
  // The text is copied before the click, while the dialog still exists.
  AnswerNextModal([&](QWidget* iDialog) {
    shown = DialogText(iDialog);
    ClickButton(iDialog, "OK");
  });
  EXPECT_FALSE(form->LearnFromRow(1));
  EXPECT_TRUE(shown.contains("SYSEX messages cannot be used for commands.")) << shown.toStdString();
  // Row 0 is used again: the cancelled attempt left the row in the monitor, and it can still be
  // learned.
  AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "OK"); });
  EXPECT_TRUE(form->LearnFromRow(0));
  ASSERT_EQ(form->WorkingCommands()->GetCount(), 1);
  const Ref<IMidiCommand> command = form->WorkingCommands()->GetCommand(0);
  EXPECT_EQ(command->GetStatus(), 0x90);
  EXPECT_EQ(command->GetData1(), 0x3C);
  EXPECT_EQ(command->GetData2(), 0x64);
  EXPECT_EQ(command->GetData2Condition(), dcEquals);
  // The learned command is so far only in the form's working list; the remote's own list gets it
  // with the OK below.
  EXPECT_EQ(fRemote->GetCommands()->GetCount(), 0);
  form->btnOkClick();
  EXPECT_EQ(fRemote->GetCommands()->GetCount(), 1);
  // OK also closes the device, even though the form object lives on to the end of the test.
  EXPECT_EQ(Opened(), 0);
}

// A device that cannot be opened leaves the box unchecked and says why.
TEST_F(MidiSettingsFormGui, AnUnopenableDeviceUnchecksTheMonitor) {
  const auto form = Dialog();
  // Index 1 is the entry whose node does not exist. Choosing it is allowed; the failure comes when
  // the monitor is switched on.
  form->cbDevice->setCurrentIndex(1);
  QString shown;
  AnswerNextModal([&](QWidget* iDialog) {
    shown = DialogText(iDialog);
    ClickButton(iDialog, "OK");
  });
  // The open attempt, its message and the unchecking all happen inside this call, so the results
  // can be checked directly after it.
  form->cbMonitor->setChecked(true);
  EXPECT_FALSE(form->cbMonitor->isChecked());
  EXPECT_TRUE(form->cbDevice->isEnabled());
  EXPECT_TRUE(shown.contains("Cannot open MIDI device " + TempPath("missing"))) << shown.toStdString();
}

// A stored device the computer lacks stays as it is unless another is picked.
TEST_F(MidiSettingsFormGui, AMissingDeviceIsKeptUnlessAnotherIsPicked) {
  // Only devices 0 and 1 are configured, so 5 stands for one that was there when the setting was
  // stored.
  fRemote->SetDevice(5);
  {
    // The scope destroys the first form before a second is built on the same remote.
    const auto form = Dialog();
    EXPECT_EQ(form->cbDevice->currentText(), "Device 5 (not available)");
    EXPECT_FALSE(form->cbMonitor->isEnabled());
    form->btnOkClick();
  }
  EXPECT_EQ(fRemote->GetDevice(), 5);
  const auto form = Dialog();
  // Picking entry 0 replaces the placeholder, so this time OK stores 0 instead of 5.
  form->cbDevice->setCurrentIndex(0);
  form->btnOkClick();
  EXPECT_EQ(fRemote->GetDevice(), 0);
}

// The command dialog's lists and the list's cells; "*" switches the value off and leaves D2 empty.
TEST_F(MidiSettingsFormGui, TheCommandDialogAndTheCommandList) {
  const Ref<TMidiCommand> command = MakeRef<TMidiCommand>(Ref<IInstanceData>(fInstance));
  command->SetStatus(0xB0);
  command->SetData1(7);
  command->SetData2(0x40);
  command->SetCommand("SYSTEMLOG $DATA2");
  const std::unique_ptr<TBaseConfigForm> dialog(TMidiCommandConfigForm::FormClassInfo().CreateDialog(
      nullptr, nullptr, Ref<IMidiCommand>(command), fInstance));
  auto& form = dynamic_cast<TMidiCommandConfigForm&>(*dialog);
  // The status list runs from 00 to EF, so the index equals the byte: 240 entries, the last being
  // 239 = 0xEF. Data bytes have seven bits and stop at 7F, which gives 128.
  EXPECT_EQ(form.cbStatus->count(), 240);
  EXPECT_EQ(form.cbStatus->itemText(239), "EF");
  EXPECT_EQ(form.cbData1->count(), 128);
  EXPECT_EQ(form.cbData1->itemText(127), "7F");
  EXPECT_EQ(form.cbStatus->currentText(), "B0");
  EXPECT_EQ(form.cbData2->currentText(), "40");
  EXPECT_TRUE(form.cbData2->isEnabled());
  form.cbData2Condition->setCurrentText("*");
  EXPECT_FALSE(form.cbData2->isEnabled());
  form.btnOkClick();
  EXPECT_EQ(command->GetData2Condition(), dcAny);

  const Ref<IMidiCommandList> list = fRemote->GetCommands();
  // The command is added after its dialog was confirmed, so the cells show the condition "*" set
  // there. Its D1 of 7 appears as two hex digits, "07".
  list->Add(Ref<IMidiCommand>(command));
  TMidiCommandListTreeView view(nullptr, false, fInstance);
  view.SetList(list);
  QStringList cells;
  for (int column = 0; column < 5; ++column) cells.append(view.model()->index(0, column).data().toString());
  EXPECT_EQ(cells, (QStringList{"B0", "07", "*", "", "SYSTEMLOG $DATA2"}));
  QStringList headers;
  for (int column = 0; column < 5; ++column)
    headers.append(view.model()->headerData(column, Qt::Horizontal).toString());
  EXPECT_EQ(headers, (QStringList{"St/Ch", "D1", "?", "D2", "Command"}));
}
