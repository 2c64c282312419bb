/*
 * Sends key presses to a line edit and compares the commands that active hot key remotes post with
 * the ones expected. AddRemote pairs each remote with a command log, so fCommands and fRemotes
 * share their indexes, in the order of the AddRemote calls. A key that a remote handles ends
 * there, while other keys go on to fEdit. The last test leaves the keys aside and checks how the
 * table is written to and read from the settings.
 */
#include "TRemoteCommandLog.h"

#include "modules/CoreRemote/GUI/TCoreRemoteModule.h"
#include "modules/CoreRemote/GUI/THotkeyRemote.h"

#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/TInstanceTest.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

// Local hot keys: key presses sent to a line edit pass the application's filter as typed keys do.
class HotkeyRemoteGui : public TInstanceTest {
protected:
  void SetUp() override { CreateInstance({&TCoreRemoteModule::ClassInfo()})->Initialize(); }
  void TearDown() override {
    // Remotes stop before their logs are released, and both go before the base class tears down,
    // because they were made with fInstance.
    for (const Ref<THotkeyRemote>& remote : fRemotes) remote->SetActive(false);
    fRemotes.clear();
    fCommands.clear();
    TInstanceTest::TearDown();
  }
  Ref<THotkeyRemote> AddRemote(const std::vector<THotkeyEntry>& iShortcuts) {
    const Ref<THotkeyRemote> remote = MakeRef<THotkeyRemote>(Ref<IInstanceData>(fInstance));
    // The log exists before the remote becomes active, so it is there for the first command.
    fCommands.push_back(std::make_unique<TRemoteCommandLog>(fInstance, *remote));
    remote->SetShortcuts(iShortcuts);
    remote->SetActive(true);
    fRemotes.push_back(remote);
    return remote;
  }
  void Press(int iKey, Qt::KeyboardModifiers iModifiers, const QString& iText = {}) {
    // sendEvent delivers the event before it returns and runs the application's event filters
    // first, so fEdit needs neither focus nor a window.
    QKeyEvent press(QEvent::KeyPress, iKey, iModifiers, iText);
    QCoreApplication::sendEvent(&fEdit, &press);
  }

  QLineEdit fEdit;
  std::vector<Ref<THotkeyRemote>> fRemotes;
  std::vector<std::unique_ptr<TRemoteCommandLog>> fCommands;
};

constexpr std::uint16_t kF1 = 0x70, kF2 = 0x71, kF3 = 0x72;

TEST_F(HotkeyRemoteGui, OnlyTheExactCombinationFiresEveryEntryInTableOrderAndTheControlGetsNothing) {
  // Ctrl+F1 stands twice with F2 between, so one press must post A and then B.
  AddRemote({{TBaseHotkeyRemote::kCtrl | kF1, "A"}, {kF2, "C"}, {TBaseHotkeyRemote::kCtrl | kF1, "B"}, {'X', "D"}});
  struct TCase {
    int Key;
    Qt::KeyboardModifiers Modifiers;
    QString Text;
    QStringList Posted;
  };
  const std::vector<TCase> cases = {
      {Qt::Key_F1, Qt::ControlModifier | Qt::ShiftModifier, {}, {}},
      {Qt::Key_F1, Qt::NoModifier, {}, {}},
      {Qt::Key_F1, Qt::AltModifier | Qt::ControlModifier, {}, {}},
      {Qt::Key_F1, Qt::ControlModifier, {}, {"A", "B"}},
      {Qt::Key_F2, Qt::NoModifier, {}, {"C"}},
      {Qt::Key_Y, Qt::NoModifier, "y", {}},
      {Qt::Key_X, Qt::NoModifier, "x", {"D"}},
  };
  QStringList expected;
  for (const TCase& testCase : cases) {
    Press(testCase.Key, testCase.Modifiers, testCase.Text);
    expected += testCase.Posted;
  }
  // A last key that surely posts: everything before it has arrived when it does.
  Press(Qt::Key_F2, Qt::NoModifier);
  // The list is now A, B, C, D, C; a command posted by one of the silent cases would push a later
  // entry out of place.
  expected += "C";
  EXPECT_EQ(fCommands[0]->Commands(int(expected.size())), expected);
  // The hot key "X" never reached the line edit; "Y" did.
  EXPECT_EQ(fEdit.text(), "y");
}

TEST_F(HotkeyRemoteGui, TheRemoteStartedLastHandlesTheKeysAndStoppingOneKeepsTheOther) {
  const Ref<THotkeyRemote> first = AddRemote({{kF3, "one"}, {kF2, "end one"}});
  const Ref<THotkeyRemote> second = AddRemote({{kF3, "two"}, {kF2, "end two"}});
  Press(Qt::Key_F3, Qt::NoModifier);
  // The stopped remote is the one started first, so the second must go on handling F3 and F2.
  first->SetActive(false);
  Press(Qt::Key_F3, Qt::NoModifier);
  Press(Qt::Key_F2, Qt::NoModifier);
  EXPECT_EQ(fCommands[1]->Commands(3), (QStringList{"two", "two", "end two"}));

  second->SetActive(false);
  Press(Qt::Key_F3, Qt::NoModifier);
  first->SetActive(true);
  Press(Qt::Key_F2, Qt::NoModifier);
  // The log of the first remote begins with "end one", so none of the three F3 presses reached it.
  EXPECT_EQ(fCommands[0]->Commands(1), QStringList{"end one"});
  EXPECT_EQ(fCommands[1]->Commands(3).size(), 3);
}

TEST_F(HotkeyRemoteGui, TheTableIsStoredInOrderAndLoadingStopsAtTheFirstMissingKey) {
  const Ref<THotkeyRemote> remote = AddRemote({{TBaseHotkeyRemote::kCtrl | kF1, "A"}, {kF2, "B"}});
  const Ref<IConfigValues> values = remote->GetConfig();
  EXPECT_EQ(values->ReadInteger("Key0", -1), 0x4070);
  EXPECT_EQ(values->ReadString("Action1"), "B");

  // Key2 is missing, so reading ends after Key1 and the entry numbered 3 is not loaded, although
  // it is complete.
  values->WriteInteger("Key3", kF3);
  values->WriteString("Action3", "after the gap");
  remote->SetConfig(values);
  EXPECT_EQ(remote->GetShortcuts(), (std::vector<THotkeyEntry>{{0x4070, "A"}, {kF2, "B"}}));
}
