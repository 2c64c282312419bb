/*
 * Checks the Axia remote and the Set GPI action without any device: how commands map to
 * configuration keys, which ports and pins are accepted, which line the action builds and how it
 * fails. Each test gets a fresh instance, and a remote takes part in the action's lookup only once
 * it is added to the instance's remote controller.
 */
#include "Classes/Instance/TInstanceTest.h"

#include "modules/Axia/TAxiaRemote.h"
#include "modules/Axia/TLivewireSetGPIAction.h"

#include "Classes/Base/Exception.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/IRemoteController.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

class AxiaRemote : public TInstanceTest {
protected:
  void SetUp() override { CreateInstance(); }
  void TearDown() override {
    // Remotes a test added leave the controller before the base class takes down the instance they
    // were made with.
    fInstance->GetRemoteController()->Clear();
    TInstanceTest::TearDown();
  }
  // The error of running the action, or "" when it ran.
  static QString ErrorOf(const Ref<IAction>& iAction) {
    // Only Exception is turned into text; anything else thrown fails the test by itself.
    try {
      iAction->Execute(-1, 0);
      return {};
    } catch (const Exception& error) {
      return error.Message();
    }
  }
};

TEST_F(AxiaRemote, StartsAtPort93) {
  EXPECT_EQ(MakeRef<TAxiaRemote>(fInstance)->GetPort(), 93);
}

// Each command is stored under pin name, port and state; empty commands leave no key, and loading
// takes every key, a missing one as empty.
TEST_F(AxiaRemote, StoresEachCommandUnderPinPortAndState) {
  // The key is pin name, port, state: port 12, pin 3, low gives "PREV12Low". The cases name all
  // five pins, and pin 5 of port 24 has both states to show that they are stored apart.
  struct TCase {
    int Port;
    int Pin;
    bool State;
    const char* Key;
  } const cases[] = {{1, 1, true, "ON1High"},     {1, 2, false, "OFF1Low"},   {12, 3, false, "PREV12Low"},
                     {7, 4, true, "START7High"}, {24, 5, true, "STOP24High"}, {24, 5, false, "STOP24Low"}};
  const Ref<TAxiaRemote> remote = MakeRef<TAxiaRemote>(fInstance);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Key);
    EXPECT_EQ(TAxiaRemote::EventKey(c.Port, c.Pin, c.State), c.Key);
    remote->SetEvent(c.Port, c.Pin, c.State, QStringLiteral("SYSTEMLOG %1").arg(c.Key));
  }
  const Ref<IConfigValues> stored = remote->GetConfig();
  QStringList eventKeys;
  // Picks the keys that end in a port number and a state, so the connection's own settings are not
  // counted. Six matches for six cases mean that the other commands, all empty, wrote no key.
  for (int i = 0; i < stored->GetCount(); ++i)
    if (stored->GetName(i).contains(QRegularExpression("\\d+(High|Low)$"))) eventKeys.append(stored->GetName(i));
  EXPECT_EQ(eventKeys.size(), int(std::size(cases)));
  for (const TCase& c : cases) EXPECT_EQ(stored->ReadString(c.Key), QStringLiteral("SYSTEMLOG %1").arg(c.Key));

  const Ref<TAxiaRemote> loaded = MakeRef<TAxiaRemote>(fInstance);
  // Set before loading and absent from the stored keys, so the empty result below shows that
  // SetConfig replaces commands instead of merging them.
  loaded->SetEvent(3, 3, true, "replaced by the empty stored command");
  loaded->SetConfig(stored);
  for (const TCase& c : cases) EXPECT_EQ(loaded->GetEvent(c.Port, c.Pin, c.State), QStringLiteral("SYSTEMLOG %1").arg(c.Key));
  EXPECT_EQ(loaded->GetEvent(3, 3, true), "");
}

TEST_F(AxiaRemote, PortsAndPinsOutsideTheDeviceAreRangeErrors) {
  const Ref<TAxiaRemote> remote = MakeRef<TAxiaRemote>(fInstance);
  // Each pair breaks one bound by one step while the other number stays valid: port 0 and 25, then
  // pin 0 and 6.
  for (const auto& [port, pin] : {std::pair{0, 1}, std::pair{25, 1}, std::pair{1, 0}, std::pair{1, 6}}) {
    SCOPED_TRACE(std::to_string(port) + "/" + std::to_string(pin));
    EXPECT_THROW(remote->GetEvent(port, pin, true), Exception);
    EXPECT_THROW(remote->SetEvent(port, pin, false, "X"), Exception);
  }
}

// The line of Set GPI: five letters, "H" and "L" as given, every other letter "x".
TEST_F(AxiaRemote, SetGPISendsFiveLettersOfHighLowOrUnchanged) {
  // "hL" becomes "xLxxx": the lower-case h is no H, the L stays at pin 2, and the missing letters
  // are filled with x. Six letters are cut to five. "Ä" takes two bytes in UTF-8 but one place in
  // the line, so the L after it is still pin 2. Port 128 passes, although the remote's own
  // commands end at port 24.
  struct TCase {
    int Port;
    const char* State;
    const char* Line;
  } const cases[] = {{1, "xxxxx", "GPI 1 xxxxx"}, {7, "hL", "GPI 7 xLxxx"},     {3, "HHHHHH", "GPI 3 HHHHH"},
                     {128, "", "GPI 128 xxxxx"},  {2, "LhHlZ", "GPI 2 LxHxx"}, {5, "ÄL H", "GPI 5 xLxHx"}};
  for (const TCase& c : cases) EXPECT_EQ(TLivewireSetGPIAction::GPILine(c.Port, QString::fromUtf8(c.State)), c.Line);

  const Ref<TLivewireSetGPIAction> action = MakeRef<TLivewireSetGPIAction>(fInstance);
  EXPECT_EQ(action->GetPort(), 1);
  EXPECT_EQ(action->GetState(), "xxxxx");
  EXPECT_EQ(action->GetCaption(), "Set GPI 1 xxxxx");
  EXPECT_EQ(action->GetRemoteID(), 0);
}

// The action finds its remote among the Axia remotes only, and a remote without a connection says so.
TEST_F(AxiaRemote, SetGPIFailsWithoutItsRemoteOrItsConnection) {
  const Ref<TLivewireSetGPIAction> action = MakeRef<TLivewireSetGPIAction>(fInstance);
  // The three steps fail for different reasons: no remote at all, then one remote at index 0 while
  // the action asks for 1, and at last a remote that is found but was never made active.
  EXPECT_EQ(ErrorOf(action), "No such item");
  fInstance->GetRemoteController()->Add(Ref<IInterface>(MakeRef<TAxiaRemote>(fInstance)));
  action->SetRemoteID(1);
  EXPECT_EQ(ErrorOf(action), "No such item");
  action->SetRemoteID(0);
  EXPECT_EQ(ErrorOf(action), "Not connected");
}
