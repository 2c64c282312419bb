#include "TRemoteCommandLog.h"

#include "support/VirtualDisplay.h"

#include "modules/CoreRemote/TSysHotKey.h"
#include "modules/CoreRemote/TSystemHotkeyRemote.h"

#include "Classes/Instance/TInstanceTest.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <gtest/gtest.h>

namespace {

constexpr std::uint16_t kF11 = 0x7A, kF12 = 0x7B;

// Sets an environment variable for the scope (unset when iValue is null) and restores it after.
class TScopedVariable {
public:
  TScopedVariable(const char* iName, const QByteArray& iValue)
      : fName(iName), fHad(qEnvironmentVariableIsSet(iName)) {
    fSaved = qgetenv(iName);
    if (iValue.isNull())
      qunsetenv(iName);
    else
      qputenv(iName, iValue);
  }
  ~TScopedVariable() {
    if (fHad)
      qputenv(fName, fSaved);
    else
      qunsetenv(fName);
  }

private:
  const char* fName;
  bool fHad;
  QByteArray fSaved;
};

}  // namespace

// System-wide hot keys on a virtual X server: xdotool types as a user would, the keys reach the
// remote through its grabs on the root window, and the main thread (this test's) serves them.
class SystemHotkeyRemoteIntegration : public TInstanceTest {
protected:
  void SetUp() override { CreateInstance(); }
  void TearDown() override {
    for (const Ref<TSystemHotkeyRemote>& remote : fRemotes) remote->SetActive(false);
    fRemotes.clear();
    fCommands.clear();
    TInstanceTest::TearDown();
  }
  Ref<TSystemHotkeyRemote> AddRemote(const std::vector<THotkeyEntry>& iShortcuts) {
    const Ref<TSystemHotkeyRemote> remote = MakeRef<TSystemHotkeyRemote>(Ref<IInstanceData>(fInstance));
    fCommands.push_back(std::make_unique<TRemoteCommandLog>(fInstance, *remote));
    remote->SetShortcuts(iShortcuts);
    remote->SetActive(true);
    fRemotes.push_back(remote);
    return remote;
  }
  // The commands of the remote once there are iCount, serving the main thread meanwhile.
  QStringList Commands(std::size_t iRemote, int iCount) {
    const QDeadlineTimer deadline(60000);
    while (fCommands[iRemote]->Commands(0).size() < iCount && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return fCommands[iRemote]->Commands(0);
  }

  TVirtualDisplay fDisplay;
  std::vector<Ref<TSystemHotkeyRemote>> fRemotes;
  std::vector<std::unique_ptr<TRemoteCommandLog>> fCommands;
};

// Only the exact combinations fire; a key another client grabbed first fires nothing and logs
// nothing; after it, the next key still fires (so "nothing" is seen in the order of the keys).
TEST_F(SystemHotkeyRemoteIntegration, TheExactCombinationsFireAndAKeyHeldElsewhereStaysSilent) {
  ASSERT_FALSE(fDisplay.Display().isEmpty()) << "Xvfb did not start";
  const TScopedVariable display("DISPLAY", fDisplay.Display().toUtf8());
  const TScopedVariable wayland("WAYLAND_DISPLAY", {});
  TSysHotKey otherProgram;
  otherProgram.AddShortcut(TBaseHotkeyRemote::kCtrl | kF11);
  otherProgram.SetActive(true);
  ASSERT_TRUE(otherProgram.GetHotKey(0).Registered);

  const Ref<TSystemHotkeyRemote> remote = AddRemote(
      {{TBaseHotkeyRemote::kCtrl | kF12, "ctrl f12"},
       {TBaseHotkeyRemote::kCtrl | kF11, "taken"},
       {std::uint16_t(TBaseHotkeyRemote::kAlt | 'A'), "alt a"},
       {std::uint16_t(TBaseHotkeyRemote::kShift | TBaseHotkeyRemote::kCtrl | '5'), "shift ctrl 5"}});
  ASSERT_TRUE(remote->GetActive()) << LogLines().join('\n').toStdString();
  struct TCase {
    const char* Keys;
    QStringList Posted;
  };
  const std::vector<TCase> cases = {
      {"F12", {}},
      {"ctrl+shift+F12", {}},
      {"ctrl+F12", {"ctrl f12"}},
      {"ctrl+F11", {}},
      {"alt+a", {"alt a"}},
      {"a", {}},
      {"ctrl+5", {}},
      {"shift+ctrl+5", {"shift ctrl 5"}},
      {"ctrl+F12", {"ctrl f12"}},
  };
  QStringList expected;
  for (const TCase& testCase : cases) {
    fDisplay.XDoTool({"key", testCase.Keys});
    expected += testCase.Posted;
    EXPECT_EQ(Commands(0, int(expected.size())), expected) << "after " << testCase.Keys;
  }
  EXPECT_EQ(LogLines().filter("rror").size(), 0) << LogLines().join('\n').toStdString();

  // Stopped, the remote gives its keys back: another client may take them.
  remote->SetActive(false);
  TSysHotKey next;
  next.AddShortcut(TBaseHotkeyRemote::kCtrl | kF12);
  next.SetActive(true);
  EXPECT_TRUE(next.GetHotKey(0).Registered);
}

// Without an X session the remote stays inactive and the log says why.
TEST_F(SystemHotkeyRemoteIntegration, WaylandOrNoDisplayRefusesActivationWithTheReason) {
  struct TCase {
    QByteArray Display;
    QByteArray Wayland;
    QString Logged;
  };
  const std::vector<TCase> cases = {
      {":1", "wayland-0", "under Wayland no program may take keys from the others"},
      {{}, {}, "DISPLAY is not set"},
      {":999", {}, "Cannot connect to the X display :999"},
  };
  for (const TCase& testCase : cases) {
    const TScopedVariable display("DISPLAY", testCase.Display);
    const TScopedVariable wayland("WAYLAND_DISPLAY", testCase.Wayland);
    const TScopedVariable session("XDG_SESSION_TYPE", {});
    EXPECT_FALSE(AddRemote({{TBaseHotkeyRemote::kCtrl | kF12, "ctrl f12"}})->GetActive());
    EXPECT_EQ(LogLines().filter(testCase.Logged).size(), 1) << LogLines().join('\n').toStdString();
  }
}

// The modifier flags of a hot key: Shift 4, Ctrl 2, Alt 1; the key in the low byte.
TEST(SysHotKey, ShortcutCodesBecomeModifierFlagsAndTheKey) {
  const std::vector<std::pair<std::uint16_t, TSysHotKey::THotKey>> cases = {
      {kF12, {0, kF12, false}},
      {TBaseHotkeyRemote::kShift | 'A', {4, 'A', false}},
      {TBaseHotkeyRemote::kCtrl | kF11, {2, kF11, false}},
      {TBaseHotkeyRemote::kAlt | '1', {1, '1', false}},
      {TBaseHotkeyRemote::kShift | TBaseHotkeyRemote::kCtrl | TBaseHotkeyRemote::kAlt | 0x2E,
       {7, 0x2E, false}},
  };
  TSysHotKey keys;
  for (const auto& [shortcut, hotKey] : cases) {
    keys.AddShortcut(shortcut);
    const TSysHotKey::THotKey added = keys.GetHotKey(keys.GetHotKeyCount() - 1);
    EXPECT_EQ(added.Modifiers, hotKey.Modifiers) << shortcut;
    EXPECT_EQ(added.VirtualKey, hotKey.VirtualKey) << shortcut;
    EXPECT_FALSE(added.Registered);
  }
  keys.Clear();
  EXPECT_EQ(keys.GetHotKeyCount(), 0);
}
