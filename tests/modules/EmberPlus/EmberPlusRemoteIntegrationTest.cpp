#include "EmberPlusProviderFrames.h"
#include "TEmberProviderPeer.h"
#include "TRemoteMessageLog.h"

#include "Classes/Instance/TInstanceTest.h"

#include "modules/EmberPlus/EmberPlusMessages.h"
#include "modules/EmberPlus/GUI/TEmberPlusModule.h"
#include "modules/EmberPlus/TEmberPlusCommand.h"
#include "modules/EmberPlus/TEmberPlusConsumerRemote.h"

#include "Classes/Base/Exception.h"
#include "Classes/EmberPlus/S101Framing.h"
#include "Classes/Instance/IRemoteController.h"

#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

namespace {

struct TCommandEntry {
  const char* Parameter;
  TDataCondition Condition;
  const char* Value;
  const char* Command;
  bool Enabled = true;
};

}  // namespace

// The remote's own announcing step, reachable without a provider.
class TProbedEmberPlusRemote : public TEmberPlusConsumerRemote {
public:
  using TEmberPlusConsumerRemote::TEmberPlusConsumerRemote;
  using TEmberPlusConsumerRemote::ParameterChanged;
};

// The commands the remote runs are read as the remote controller's "EXECUTE".
class EmberPlusRemoteIntegration : public TInstanceTest {
protected:
  void SetUp() override {
    // The module, so that stored commands find their class.
    CreateInstance({&TEmberPlusModule::ClassInfo()})->Initialize();
    fExecuted = std::make_unique<TRecordingObserver>(fInstance, mqkThread);
    fExecuted->SetOnMessage([this](const TRecordedMessage& iMessage) {
      if (iMessage.MessageType != QLatin1String("EXECUTE")) return;
      std::lock_guard lock(fMutex);
      fCommands.append(iMessage.Data.value(0).toString());
      fArrived.notify_all();
    });
    fInstance->GetRemoteController()->AddObserver(fExecuted->Handle());
  }
  void TearDown() override {
    fChanges.reset();
    fRemote = {};
    fExecuted.reset();
    TInstanceTest::TearDown();
  }
  void AddRemote(const std::vector<TCommandEntry>& iCommands) {
    fRemote = MakeRef<TProbedEmberPlusRemote>(fInstance);
    fChanges = std::make_unique<TRemoteMessageLog>(fInstance, *fRemote, QStringList{kEmberPlusParameterChanged});
    fRemote->SetHost("127.0.0.1");
    fRemote->SetPort(fProvider.Port());
    for (const TCommandEntry& entry : iCommands) {
      const Ref<TEmberPlusCommand> command = MakeRef<TEmberPlusCommand>(fInstance);
      command->SetParameter(QString::fromUtf8(entry.Parameter));
      command->SetValueCondition(entry.Condition);
      command->SetValue(QString::fromUtf8(entry.Value));
      command->SetCommand(QString::fromUtf8(entry.Command));
      command->SetEnabled(entry.Enabled);
      fRemote->GetCommands()->Add(Ref<IEmberPlusCommand>(command));
    }
  }
  QStringList Executed(int iCount) {
    std::unique_lock lock(fMutex);
    fArrived.wait_for(lock, std::chrono::seconds(60), [&] { return fCommands.size() >= iCount; });
    return fCommands;
  }
  QStringList Changes(std::size_t iCount) {
    QStringList changes;
    for (const TRecordedMessage& message : fChanges->Messages(iCount))
      changes.append(message.Data.value(0).toString() + '=' + message.Data.value(1).toString());
    return changes;
  }

  TEmberProviderPeer fProvider;
  Ref<TProbedEmberPlusRemote> fRemote;
  std::unique_ptr<TRemoteMessageLog> fChanges;
  std::unique_ptr<TRecordingObserver> fExecuted;
  std::mutex fMutex;
  std::condition_variable fArrived;
  QStringList fCommands;
};

TEST_F(EmberPlusRemoteIntegration, StartsAtPort9000) {
  EXPECT_EQ(MakeRef<TEmberPlusConsumerRemote>(fInstance)->GetPort(), 9000);
}

// Every matching command runs, in list order, with the value for "$VALUE"; the path must match in
// letter case; numbers compare with a point or a comma, a text that is none counting as 0; a
// disabled command never runs.
TEST_F(EmberPlusRemoteIntegration, RunsEveryMatchingCommand) {
  AddRemote({{"/console/fader1", dcAny, "", "A $VALUE"},
             {"/console/fader1", dcAny, "", "B $VALUE $VALUE"},
             {"/Console/fader1", dcAny, "", "letter case"},
             {"/console/fader1", dcAny, "", "disabled", false},
             {"/console/gain", dcGreater, "0,5", "gain above $VALUE"},
             {"/console/gain", dcLess, "abc", "gain below nothing"},
             {"/console/fader1", dcEquals, "7", "fader at 7"},
             {"/console/fader1", dcNotEquals, "7", "fader not at 7"},
             {"/console/gain", dcEquals, "-1", "done"}});
  fRemote->SetActive(true);
  ASSERT_TRUE(fProvider.Accept());
  ASSERT_TRUE(fProvider.ServeConsole(3, 0.25));
  ASSERT_TRUE(fProvider.Send(ProviderValue({1, 2}, RealValue(0.75)) + ProviderValue({1, 1}, IntegerValue(7)) +
                             ProviderValue({1, 2}, RealValue(-1))));
  EXPECT_EQ(Executed(9), (QStringList{"A 3", "B 3 3", "fader not at 7", "gain above 0.75", "A 7", "B 7 7",
                                      "fader at 7", "gain below nothing", "done"}));
  EXPECT_EQ(Changes(5), (QStringList{"/console/fader1=3", "/console/gain=0.25", "/console/gain=0.75",
                                     "/console/fader1=7", "/console/gain=-1"}));
}

// After the provider went away the remote connects again, walks the tree from nothing and reports
// every value anew, so that its commands run again.
TEST_F(EmberPlusRemoteIntegration, ReportsEveryValueAgainAfterAReconnect) {
  AddRemote({{"/console/fader1", dcAny, "", "fader $VALUE"}});
  fRemote->SetActive(true);
  ASSERT_TRUE(fProvider.Accept());
  ASSERT_TRUE(fProvider.ServeConsole(3, 0.5));
  EXPECT_EQ(Executed(1), QStringList{"fader 3"});
  fProvider.CloseConnection();
  ASSERT_TRUE(fProvider.Accept());
  ASSERT_TRUE(fProvider.ServeConsole(3, 0.5));
  EXPECT_EQ(Executed(2), (QStringList{"fader 3", "fader 3"}));
}

// Writes reach the provider as qualified parameters; keep-alive requests are answered at once.
TEST_F(EmberPlusRemoteIntegration, WritesParametersAndAnswersKeepAlive) {
  AddRemote({});
  try {
    fRemote->SetParameterValue("/console/fader1", "5");
    FAIL() << "written while not running";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Not connected");
  }
  fRemote->SetActive(true);
  ASSERT_TRUE(fProvider.Accept());
  // The remote's first request and the answer to a keep-alive sent meanwhile leave on two threads,
  // in either order: the keep-alive comes once the remote has asked.
  EXPECT_EQ(fProvider.NextFrame(), DirectoryRequest({}));
  ASSERT_TRUE(fProvider.Send(EmberFramingKeepAliveRequest()));
  EXPECT_EQ(fProvider.NextFrame(), EmberFramingKeepAliveResponse());
  ASSERT_TRUE(fProvider.Send(ProviderNode({1}, "console")));
  EXPECT_EQ(fProvider.NextFrame(), DirectoryRequest({1}));
  ASSERT_TRUE(fProvider.Send(ProviderParameter({1, 1}, "fader1", IntegerValue(3))));
  EXPECT_EQ(Changes(1).value(0), "/console/fader1=3");
  fRemote->SetParameterValue("/console/fader1", "5");
  EXPECT_EQ(fProvider.NextFrame(), ProviderValue({1, 1}, IntegerValue(5)));
}

// A remote that does not run still announces a change that reaches it, but runs no command.
TEST_F(EmberPlusRemoteIntegration, InactiveRemoteAnnouncesButRunsNothing) {
  AddRemote({{"/console/fader1", dcAny, "", "fader $VALUE"}});
  fRemote->ParameterChanged("/console/fader1", "4");
  EXPECT_EQ(Changes(1), QStringList{"/console/fader1=4"});
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(Executed(0), QStringList{});
}

// The commands are stored as the sub-section "Command" and come back in order.
TEST_F(EmberPlusRemoteIntegration, StoresItsCommands) {
  AddRemote({{"/console/fader1", dcGreaterOrEqual, "0.5", "fader $VALUE"}, {"/a", dcAny, "", "x", false}});
  const Ref<IConfigValues> values = fRemote->GetConfig();
  EXPECT_EQ(values->ReadString("Command0_Parameter", {}), "/console/fader1");
  EXPECT_EQ(values->ReadString("Command0_ValueCondition", {}), "GreaterOrEqual");
  EXPECT_EQ(values->ReadString("Command0_Type", {}), "EmberPlusCommand");
  const Ref<TEmberPlusConsumerRemote> copy = MakeRef<TEmberPlusConsumerRemote>(fInstance);
  copy->SetConfig(values);
  ASSERT_EQ(copy->GetCommands()->GetCount(), 2);
  EXPECT_EQ(copy->GetCommands()->GetCommand(0)->GetValue(), "0.5");
  EXPECT_FALSE(copy->GetCommands()->GetCommand(1)->GetEnabled());
}
