#include "TInstanceTest.h"

#include "Classes/Base/EConvertError.h"
#include "Classes/Config/IConfigObject.h"
#include "Classes/Instance/CommandText.h"
#include "Classes/Instance/TBaseRemote.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Instance/TModule.h"
#include "Classes/Instance/TRemoteController.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TMessageQueueCore.h"
#include "Classes/Objects/TRecordingObserver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

class RemoteController : public TInstanceTest {
protected:
  void SetUp() override {
    fController = Supports<TRemoteController>(fInstance->GetRemoteController());
    fController->AddObserver(fObserver->Handle());
  }
  void TearDown() override {
    EXPECT_TRUE(fController->WaitUntilCommandsDone(0));
    fObserver.reset();
    fController = {};
    TInstanceTest::TearDown();
  }
  // What reached the observers so far, as type or "EXECUTE <command>".
  std::vector<QString> Sent() {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    std::vector<QString> result;
    for (const TRecordedMessage& message : fObserver->Messages())
      result.push_back(message.Data.isEmpty() ? message.MessageType
                                              : message.MessageType + " " + message.Data[0].toString());
    return result;
  }
  void PostText(const QVariantList& iData) {
    fInstance->GetMessageDispatcher()->PostMessage(fController->GetMessageHandle(),
                                                   MakeRef<TBaseMessage>("REMOTE_COMMAND", iData, 0));
  }

  std::unique_ptr<TRecordingObserver> fObserver = std::make_unique<TRecordingObserver>(CreateInstance());
  Ref<TRemoteController> fController;
};

using TCommandTexts = std::vector<QString>;

TEST_F(RemoteController, SplitsAtSemicolonsAndSkipsEmptyPieces) {
  PostText({"A;B"});
  PostText({" A ; ;B; "});
  PostText({""});
  PostText({});
  EXPECT_EQ(Sent(), (TCommandTexts{"EXECUTE A", "EXECUTE B", "EXECUTE A", "EXECUTE B"}));
}

TEST_F(RemoteController, APauseOnTheDispatchThreadLetsOtherQueuesGoOnAndKeepsTheOrder) {
  TRecordingObserver other(fInstance);
  PostText({"A;SLEEP 100;B"});
  PostText({"C"});
  ASSERT_TRUE(WaitUntilMessagesIdle());
  fInstance->GetMessageDispatcher()->PostMessage(other.Handle(), MakeRef<TBaseMessage>("PING", 0));
  EXPECT_EQ(Sent(), (TCommandTexts{"EXECUTE A"}));
  EXPECT_EQ(other.MessageTypes(), (std::vector<QString>{"PING"}));
  EXPECT_FALSE(fController->WaitUntilCommandsDone(0));

  fClock.Advance(99);
  EXPECT_EQ(Sent(), (TCommandTexts{"EXECUTE A"}));
  fClock.Advance(1);
  ASSERT_TRUE(fController->WaitUntilCommandsDone(5000));
  EXPECT_EQ(Sent(), (TCommandTexts{"EXECUTE A", "EXECUTE B", "EXECUTE C"}));
}

TEST_F(RemoteController, OnlyTheExactPauseCommandPauses) {
  PostText({"sleep 100;SLEEP 5ms;X;SLEEPY;SLEEP  7"});
  EXPECT_EQ(Sent(), (TCommandTexts{"EXECUTE sleep 100"}));
  fClock.Advance(5);
  ASSERT_TRUE(fController->WaitUntilCommandsDone(5000));
  EXPECT_EQ(Sent(), (TCommandTexts{"EXECUTE sleep 100", "EXECUTE X", "EXECUTE SLEEPY", "EXECUTE SLEEP  7"}));
}

TEST_F(RemoteController, APauseBeyondTheIntegerRangeDropsTheRest) {
  EXPECT_THROW(fController->ExecuteCommand("A;SLEEP 4294967296;B"), EConvertError);
  EXPECT_EQ(Sent(), (TCommandTexts{"EXECUTE A"}));
}

// "SLEEP 1e3" once paused 1 ms and went on: text after the digits is an error like an out-of-range
// number, which drops the rest ("ms" after the digits is the one suffix a pause may have).
TEST_F(RemoteController, APauseWithOtherTextAfterItsDigitsDropsTheRest) {
  const std::int64_t errors = TMessageQueueCore::HandlerErrorCount();
  PostText({"A;SLEEP 1e3;B"});
  EXPECT_EQ(Sent(), (TCommandTexts{"EXECUTE A"}));
  EXPECT_EQ(TMessageQueueCore::HandlerErrorCount(), errors + 1);
  EXPECT_THROW(fController->ExecuteCommand("C;SLEEP 5 ms;D"), EConvertError);
  EXPECT_EQ(Sent(), (TCommandTexts{"EXECUTE A", "EXECUTE C"}));
}

// Splitting stays linear in the text's length: half a megabyte of commands (once 38 s) is split and
// sent in order.
TEST_F(RemoteController, ALongCommandTextIsSplitWhole) {
  const QString command = QString::fromUtf8("SYSTEMLOG caf\xC3\xA9 \xF0\x9F\x8E\xB5");
  EXPECT_EQ(SplitCommandText((command + u';').repeated(20000)).size(), 20000);
  EXPECT_EQ(SplitCommandText(QString(480'000, u'x') + u';' + command),
            (QStringList{QString(480'000, u'x'), command}));
}

TEST_F(RemoteController, APauseOnAnyOtherThreadSleepsOnTheCallersThread) {
  std::atomic<bool> done{false};
  std::thread caller([&] {
    fController->ExecuteCommand("A;SLEEP 50;B");
    done = true;
  });
  while (Sent().empty()) std::this_thread::yield();
  // The clock stands still: nothing after the pause can have been sent.
  EXPECT_EQ(Sent(), (TCommandTexts{"EXECUTE A"}));
  EXPECT_FALSE(done);
  // The caller may reach its sleep only after a step of the clock: step until it wakes.
  while (!done) {
    fClock.Advance(50);
    std::this_thread::yield();
  }
  caller.join();
  EXPECT_EQ(Sent(), (TCommandTexts{"EXECUTE A", "EXECUTE B"}));
}

// A text from another thread is only handed over: the dispatch thread sends its commands to every
// part, so a sender at the lowest priority beside busy processes (a remote's connection thread)
// holds up no start while it goes through them. Messages go out in the order they were posted: with
// the dispatch thread held, a marker posted after the call comes before the commands.
TEST_F(RemoteController, ATextFromAnotherThreadIsSentOutByTheDispatchThread) {
  std::atomic<bool> release{false};
  TRecordingObserver holder(fInstance);
  holder.SetOnMessage([&](const TRecordedMessage&) {
    while (!release) std::this_thread::yield();
  });
  const Ref<IMessageDispatcher> dispatcher = fInstance->GetMessageDispatcher();
  dispatcher->PostMessage(holder.Handle(), MakeRef<TBaseMessage>("HOLD", 0));
  while (holder.Count() == 0) std::this_thread::yield();
  fController->ExecuteCommand("A;B");
  dispatcher->PostMessage(fObserver->Handle(), MakeRef<TBaseMessage>("MARK", 0));
  release = true;
  EXPECT_EQ(Sent(), (TCommandTexts{"MARK", "EXECUTE A", "EXECUTE B"}));
}

// A long text from another thread keeps one run of its commands in the dispatch thread's queue at
// a time: another remote's text, handed over while the first run waits, is sent before the long
// text's second run, and the long text keeps its order.
TEST_F(RemoteController, ALongTextFromAnotherThreadLetsAnotherTextInBetweenItsRuns) {
  std::atomic<bool> release{false};
  TRecordingObserver holder(fInstance);
  holder.SetOnMessage([&](const TRecordedMessage&) {
    while (!release) std::this_thread::yield();
  });
  fInstance->GetMessageDispatcher()->PostMessage(holder.Handle(), MakeRef<TBaseMessage>("HOLD", 0));
  while (holder.Count() == 0) std::this_thread::yield();
  QStringList longText;
  for (int i = 0; i < 1000; ++i) longText.append(QString::number(i));
  std::thread flood([&] { fController->ExecuteCommand(longText.join(';')); });
  std::thread other([&] { fController->ExecuteCommand("OTHER"); });
  other.join();
  release = true;
  flood.join();
  const std::vector<QString> sent = Sent();
  ASSERT_EQ(sent.size(), 1001u);
  const auto otherAt = std::find(sent.begin(), sent.end(), "EXECUTE OTHER") - sent.begin();
  EXPECT_LE(otherAt, 256);
  std::vector<QString> flooded = sent;
  flooded.erase(flooded.begin() + otherAt);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(flooded[i], "EXECUTE " + QString::number(i));
}

TEST_F(RemoteController, PFLIsAnnouncedWhenTheFirstBeginsAndTheLastEnds) {
  fController->EndPFL();
  EXPECT_EQ(fController->GetPFLCount(), 0);
  fController->BeginPFL();
  fController->BeginPFL();
  fController->EndPFL();
  EXPECT_EQ(fController->GetPFLCount(), 1);
  fController->EndPFL();
  EXPECT_EQ(Sent(), (TCommandTexts{"PFL_ON", "PFL_OFF"}));
}

// A command that no part declared still goes out, and the log says that nothing takes it.
TEST_F(RemoteController, ACommandNoPartDeclaredIsLoggedAsUnknown) {
  fController->DeclareCommands("Test", {{"PLAYLIST <playlist> CHECK", "checks"}});
  PostText({"PLAYLIST 1 CHECK;PLAYLIST 1 FROBNICATE;SLEEP 0;ON AIR"});
  EXPECT_EQ(Sent(), (TCommandTexts{"EXECUTE PLAYLIST 1 CHECK", "EXECUTE PLAYLIST 1 FROBNICATE", "EXECUTE ON AIR"}));
  EXPECT_EQ(LogLines().filter("Unknown command"), QStringList{"Warning:Unknown command: PLAYLIST 1 FROBNICATE"});
  fController->DeclareCommands("Test", {});
  PostText({"PLAYLIST 1 CHECK"});
  EXPECT_EQ(LogLines().filter("Unknown command").size(), 2);
}

// A part addressed by its remote ID takes the address in any letter case and the rest as written;
// the controller knows the same commands, so it calls none of those the part takes unknown.
TEST_F(RemoteController, AnAddressIsKnownInAnyLetterCaseTheRestAsWritten) {
  fController->DeclareCommands("Recorder", {{"STUDIO 2 {ON|OFF}", "switches", 8}, {"STUDIO 2 OPEN <file>", "opens", 8}});
  struct TCase {
    QString Command;
    bool Known;
  };
  for (const TCase& c : std::vector<TCase>{{"STUDIO 2 ON", true},
                                           {"studio 2 ON", true},
                                           {"Studio 2   OFF", true},
                                           {"studio 2 OPEN /a/Take.wav", true},
                                           {"STUDIO 2 on", false},
                                           {"STUDIO 2 open /a/take.wav", false},
                                           {"STUDIO 2ON", false},
                                           {"STUDIO 3 ON", false}})
    EXPECT_EQ(fController->IsKnownCommand(c.Command), c.Known) << c.Command.toStdString();
}

TEST_F(RemoteController, TheInstanceCarriesOutItsCommandsFromTheController) {
  fInstance->Initialize();
  PostText({"ON AIR;SYSTEMLOG on the air"});
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_TRUE(fInstance->GetOnAir());
  EXPECT_EQ(LogLines().last(), "Info:on the air");
}

namespace {

// A configured remote that hands the texts it receives to the controller.
class TTestRemote : public TBaseRemote {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TTestRemote, TBaseRemote>(
        "TTestRemote", {ClassIDAttribute("TestRemote"), ClassDescriptionAttribute("Test remote")});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TBaseRemote::TBaseRemote;

  void Receive(const QString& iText) { PostRemoteCommand(iText); }
};

class TTestRemoteModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TTestRemoteModule, TModule>(
        "TTestRemoteModule", {ClassIDAttribute("TestRemotes"),
                              ProvidesClassAttribute(kRemoteItemGUID, TTestRemote::ClassInfo(), 0)});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TModule::TModule;
};

}  // namespace

class ConfiguredRemotes : public TInstanceTest {};

TEST_F(ConfiguredRemotes, AreLoadedFromTheRemoteCategoryAndTheirTextsReachTheInstance) {
  WriteTempFile("config/remote.ini", "[Remote0]\r\nType=TestRemote\r\n");
  const Ref<TInstanceData> instance = CreateInstance({&TTestRemoteModule::ClassInfo()});
  instance->Initialize();
  const Ref<IRemoteController> controller = instance->GetRemoteController();
  ASSERT_EQ(controller->GetCount(), 1);
  const Ref<TTestRemote> remote = Supports<TTestRemote>(controller->GetItem(0));
  ASSERT_TRUE(remote);

  remote->Receive("ON AIR; SYSTEMLOG from the desk");
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_TRUE(instance->GetOnAir());
  EXPECT_EQ(LogLines().last(), "Info:from the desk");

  // Copies for editing are plain remote lists.
  const Ref<IBaseList> copy = controller->CreateEmpty();
  EXPECT_TRUE(Supports<IRemoteList>(copy));
  EXPECT_FALSE(Supports<IRemoteController>(copy));
}

TEST_F(ConfiguredRemotes, PostNothingForAnEmptyTextAndFollowTheInstancesPreFadeListening) {
  WriteTempFile("config/remote.ini", "[Remote0]\r\nType=TestRemote\r\n");
  const Ref<TInstanceData> instance = CreateInstance({&TTestRemoteModule::ClassInfo()});
  instance->Initialize();
  const Ref<TTestRemote> remote = Supports<TTestRemote>(instance->GetRemoteController()->GetItem(0));
  ASSERT_TRUE(remote);
  EXPECT_EQ(remote->GetCaption(), "Test remote");
  TRecordingObserver sent(instance);
  remote->AddObserver(sent.Handle());
  remote->Receive("");
  remote->Receive("SYSTEMLOG one");
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(sent.MessageTypes(), std::vector<QString>{"REMOTE_COMMAND"});

  EXPECT_FALSE(remote->GetPFLActive());
  instance->IncPFLCount();
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_TRUE(remote->GetPFLActive());
  instance->DecPFLCount();
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_FALSE(remote->GetPFLActive());
}
