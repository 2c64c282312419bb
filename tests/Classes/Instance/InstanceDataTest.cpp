/*
 * Tests a whole TInstanceData: its state, the messages it announces, the commands it takes, its
 * asynchronous work and its shutdown. Calls and posted commands have effects that arrive later on
 * other threads, so the tests wait with WaitUntilMessagesIdle before they read what was recorded.
 * The fixture attaches a TRecordingObserver after initialising the instance and drops it before
 * the instance goes away. Small helper classes stand in for queued work, for a late sound card and
 * for a module that runs action lists.
 */
#include "TInstanceTest.h"

#include "support/TNotRecordingDevice.h"

#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IModule.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/IStandardActionLists.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Instance/TModule.h"
#include "Classes/Logging/ILogEntryList.h"
#include "Classes/Logging/TLogger.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TMessageDispatcher.h"
#include "Classes/Objects/TRecordingObserver.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Work for ExecuteAsync that notes how often and on which thread it ran, or throws if told to.
class TCountingRunnable : public TInterfacedObject, public IRunnable {
public:
  void Run() override {
    // Throws before anything is recorded, so a failed run leaves the counter and the thread
    // unchanged.
    if (fFails) throw Exception("failed on purpose");
    fThread = std::this_thread::get_id();
    ++fRuns;
  }
  std::atomic<int> fRuns{0};
  bool fFails = false;
  // A plain field without a lock: read it only once the queue is idle.
  std::thread::id fThread;
};

// A sound card that appears while the program runs.
class TLateDevice : public TUpdateObject, public virtual IPlaybackDevice, public TNotRecordingDevice {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info = TInstanceObjectClass::Declare<TLateDevice, TUpdateObject>("TLateDevice", {});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  TLateDevice() : TUpdateObject(nullptr) {}
  // The part before the colon equals the device class returned below.
  QString GetID() override { return QStringLiteral("ALSA:late"); }
  QString GetDisplayName() override { return GetID(); }
  QString GetSummary() override { return GetID(); }
  QString GetDeviceClass() override { return QStringLiteral("ALSA"); }
  bool IsMuted() override { return false; }
};

}  // namespace

// Offers the tests an initialised instance with an observer attached. Tests that finalise the
// instance themselves release the observer first.
class InstanceData : public TInstanceTest {
protected:
  void SetUp() override {
    fInstance->Initialize();
    // Attached after Initialize, so the recorded messages are those caused by the test itself.
    fInstance->AddObserver(fObserver->Handle());
  }
  void TearDown() override {
    // Messages still under way must be delivered before the observer is destroyed.
    EXPECT_TRUE(WaitUntilMessagesIdle());
    // Does nothing if the test has already released the observer.
    fObserver.reset();
    TInstanceTest::TearDown();
  }
  // Waits for pending messages, then returns their types in order of arrival. The list covers
  // everything since SetUp and is not cleared by reading.
  std::vector<QString> Announced() {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    return fObserver->MessageTypes();
  }
  // Sends the command as an EXECUTE message to the instance's own handle, the way a command
  // arrives from elsewhere, and returns only when its effects can be checked.
  void Execute(const QString& iCommand) {
    fInstance->GetMessageDispatcher()->PostMessage(
        fInstance->GetMessageHandle(), MakeRef<TBaseMessage>("EXECUTE", QVariantList{iCommand}, 0));
    EXPECT_TRUE(WaitUntilMessagesIdle());
  }

  // The initialiser runs while the fixture is constructed, so CreateInstance has been called
  // before SetUp uses fInstance.
  std::unique_ptr<TRecordingObserver> fObserver = std::make_unique<TRecordingObserver>(CreateInstance());
};

TEST_F(InstanceData, FoldersAndFixedValues) {
  // The root folder ends with a slash, the configuration folder does not; code that appends names
  // must respect this.
  EXPECT_EQ(fInstance->GetRootFolder(), TempPath() + "/");
  EXPECT_EQ(fInstance->GetConfigFolder(), TempPath() + "/config");
  EXPECT_EQ(fInstance->GetProductName(), "Trevalon");
  EXPECT_FALSE(fInstance->GetOnAir());
  EXPECT_TRUE(fInstance->GetOptions().Contains(goStartOnAir));
  EXPECT_TRUE(fInstance->GetTempFilename(".wav").endsWith(".wav"));
  // Two calls must differ even though no file has been created in between.
  EXPECT_NE(fInstance->GetTempFilename(".wav"), fInstance->GetTempFilename(".wav"));
  // The start is announced before anybody could observe the logger: the in-memory log has it.
  ASSERT_TRUE(Supports<TLogger>(fInstance->GetLogger())->WaitUntilHandled(5000));
  const Ref<ILogEntryList> entries = fInstance->GetLogger()->GetEntries();
  ASSERT_GE(entries->GetCount(), 1);
  EXPECT_TRUE(entries->GetItem(0)->GetMessage().startsWith("Trevalon Version "))
      << entries->GetItem(0)->GetMessage().toStdString();
}

TEST_F(InstanceData, OnAirChangesAreAnnouncedOnce) {
  const Ref<IInstanceData> instance = fInstance;
  instance->SetOnAir(true);
  instance->SetOnAir(true);
  instance->SetOnAirEx(false, "remote");
  // Three calls give two messages, because the second one sets the value already in force.
  ASSERT_EQ(Announced(), (std::vector<QString>{"INSTANCE_ONAIRCHANGE", "INSTANCE_ONAIRCHANGE"}));
  // The data holds the new state and the source of the change, which is empty for plain SetOnAir.
  EXPECT_EQ(fObserver->Messages()[0].Data, (QVariantList{true, QString()}));
  EXPECT_EQ(fObserver->Messages()[1].Data, (QVariantList{false, QString("remote")}));
  EXPECT_EQ(fObserver->Messages()[0].Sender, fInstance->GetObjectID());
}

TEST_F(InstanceData, PFLCountsAnnounceTheFirstAndTheLast) {
  const Ref<IInstanceData> instance = fInstance;
  std::vector<int> counts;
  for (auto step : {&IInstanceData::IncPFLCount, &IInstanceData::IncPFLCount, &IInstanceData::DecPFLCount,
                    &IInstanceData::DecPFLCount}) {
    // Each step returns the count after the change, giving 1, 2, 1, 0 for two steps up and two
    // down.
    counts.push_back((instance.Get()->*step)());
    EXPECT_EQ(counts.back(), instance->GetPFLCount());
  }
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 1, 0}));
  // A release without a matching start throws and leaves the count at 0 rather than -1.
  EXPECT_THROW(instance->DecPFLCount(), Exception);
  EXPECT_EQ(instance->GetPFLCount(), 0);
  EXPECT_EQ(instance->IncExtPFLCount(), 1);
  EXPECT_EQ(instance->DecExtPFLCount(), 0);
  // Only the changes from 0 to 1 and from 1 to 0 are announced, so the counts of 2 and back to 1
  // are silent. The external count is kept apart and has its own pair of messages.
  EXPECT_EQ(Announced(), (std::vector<QString>{"INSTANCE_PFLON", "INSTANCE_PFLOFF", "INSTANCE_EXTPFLON",
                                               "INSTANCE_EXTPFLOFF"}));
}

namespace {

// Records the standard action lists the instance has run, and on which thread.
class TActionListsModule : public TModule, public virtual IStandardActionLists {
public:
  static const TInstanceObjectClass& ClassInfo() {
    // The function-local static is built once, on first use; the test passes its address to
    // CreateInstance, so it has to outlive the instance.
    static const auto info =
        TInstanceObjectClass::Declare<TActionListsModule, TModule>("TActionListsModule", {ClassIDAttribute("Lists")});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TModule::TModule;
  void RunStandardActionList(TStandardActionList iKind, int iDefaultPlaylist) override {
    std::lock_guard lock(sMutex);
    // The key and the playlist number are joined, so OnAir with playlist 0 is recorded as
    // "OnAir0".
    sRuns.push_back(TEnum<TStandardActionList>::ToKey(iKind) + QString::number(iDefaultPlaylist));
    sThreads.insert(std::this_thread::get_id());
  }
  // Static because the instance creates the module itself and the test has no reference to it. The
  // mutex guards both records, which are written on another thread.
  static inline std::mutex sMutex;
  static inline QStringList sRuns;
  static inline std::set<std::thread::id> sThreads;
};

}  // namespace

TEST_F(InstanceData, OnAirAndPFLChangesRunTheirStandardActionListsOnTheAsynchronousThread) {
  // Static records survive from one test to the next in the same process, so they are emptied
  // before the instance can write to them.
  TActionListsModule::sRuns.clear();
  TActionListsModule::sThreads.clear();
  const Ref<TInstanceData> instance = CreateInstance({&TActionListsModule::ClassInfo()});
  instance->Initialize();
  instance->SetOnAir(true);
  instance->SetOnAir(true);
  instance->IncPFLCount();
  instance->IncPFLCount();
  instance->DecPFLCount();
  instance->DecPFLCount();
  instance->IncExtPFLCount();
  instance->DecExtPFLCount();
  instance->SetOnAir(false);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  std::lock_guard lock(TActionListsModule::sMutex);
  // Nine calls lead to six runs: the repeated on-air call and the two inner PFL steps start no
  // list.
  EXPECT_EQ(TActionListsModule::sRuns,
            (QStringList{"OnAir0", "PFLOn0", "PFLOff0", "ExtPFLOn0", "ExtPFLOff0", "OffAir0"}));
  // One thread for all runs keeps the lists in the order of the changes, and it must not be the
  // caller's.
  ASSERT_EQ(TActionListsModule::sThreads.size(), 1u);
  EXPECT_NE(*TActionListsModule::sThreads.begin(), std::this_thread::get_id());
}

TEST_F(InstanceData, ChangedValuesAreAnnouncedAndEqualOnesAreNot) {
  fInstance->SetRuntimeData("Show", "Morning");
  fInstance->SetRuntimeData("Show", "Morning");
  // Names are found in any letter case, while the message below keeps the spelling used for
  // setting.
  EXPECT_EQ(fInstance->GetRuntimeData("show"), "Morning");
  fInstance->SetName(fInstance->GetName());
  fInstance->SetName("Studio");
  fInstance->SetDescription("");
  fInstance->Startup();
  // The repeated value, the unchanged name and the empty description add no message.
  EXPECT_EQ(Announced(), (std::vector<QString>{"RUNTIMEDATA_CHANGE", "INSTANCE_CHANGE", "INSTANCE_STARTUP"}));
  EXPECT_EQ(fObserver->Messages()[0].Data, (QVariantList{"Show", "Morning"}));
}

TEST_F(InstanceData, TakesItsOwnCommandsExactly) {
  Execute("ON AIR");
  EXPECT_TRUE(fInstance->GetOnAir());
  // Wrong letter case here and a trailing blank in the next command: neither is recognised, so the
  // instance stays on air.
  Execute("on air");
  Execute("OFF AIR ");
  EXPECT_TRUE(fInstance->GetOnAir());
  Execute("ON/OFF AIR");
  EXPECT_FALSE(fInstance->GetOnAir());
  Execute("SYSTEMLOG   spaced  text");
  Execute("SYSTEMLOG");
  Execute("PLAYER 1-1 START");
  // Blanks before the text are dropped and those inside it are kept. As this is still the last
  // line, neither the empty SYSTEMLOG nor the player command has logged anything.
  EXPECT_EQ(LogLines().last(), "Info:spaced  text");
}

TEST_F(InstanceData, FakeNowIsTheClockPlusTheCorrection) {
  EXPECT_EQ(fInstance->FakeNow(), fClock.Now());
  // Times are counted in days, so 30.0 / 86400 is thirty seconds.
  fInstance->SetTimeCorrection(30.0 / 86400);
  fClock.Advance(1000);
  // The sum is rounded, hence a tolerance; 1e-9 days are less than a tenth of a millisecond.
  EXPECT_NEAR(fInstance->FakeNow(), fClock.Now() + 30.0 / 86400, 1e-9);
}

TEST_F(InstanceData, ExecuteAsyncRunsInOrderOnItsOwnThreadAndSurvivesErrors) {
  const Ref<TCountingRunnable> failing = MakeRef<TCountingRunnable>();
  failing->fFails = true;
  const Ref<TCountingRunnable> code = MakeRef<TCountingRunnable>();
  // Queued first, so the two later runs show that an exception does not stop the thread.
  fInstance->ExecuteAsync(failing);
  fInstance->ExecuteAsync(code);
  fInstance->ExecuteAsync(code);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(code->fRuns, 2);
  EXPECT_NE(code->fThread, std::this_thread::get_id());
}

TEST_F(InstanceData, RegionNamesFillTheGapsUpToAllRegions) {
  const Ref<IStrings> names = fInstance->GetEffectiveRegionNames(true);
  // With true the list covers all 255 regions, and with false only the active ones, of which there
  // are none without settings.
  ASSERT_EQ(names->GetCount(), 255);
  EXPECT_EQ(names->GetItem(0), "Region 1");
  EXPECT_EQ(fInstance->GetEffectiveRegionNames(false)->GetCount(), 0);
  // Without a configured mapping a region maps to itself.
  EXPECT_EQ(fInstance->GetRegionMapping()[7], 7);
}

TEST_F(InstanceData, CommandListOfTheDefaultPlayout) {
  const Ref<IStrings> commands = fInstance->GetCommandList();
  for (const char* command :
       {"PLAYER 1-1 START", "PLAYER 1-2 OPTION AutoLoad ON/OFF", "PLAYLIST 1 SWAP 1 2",
        "PLAYLIST 1 OPTION RepeatMode OFF", "CARTWALL 3 VOLUME", "PFL CUEIN SET", "ON AIR"})
    EXPECT_GE(commands->IndexOf(command), 0) << command;
  // Swaps are listed with the lower player first, so "2 1" is absent. A negative index means that
  // the command is not in the list.
  for (const char* command : {"PLAYER 1-1 (none)", "PLAYLIST 1 OPTION AllowAutomation ON",
                              "CARTWALL 4 VOLUME", "PLAYLIST 1 SWAP 2 1"})
    EXPECT_LT(commands->IndexOf(command), 0) << command;
  // Natural order: "PLAYER 1-2" before "PLAYER 1-10" would be; numbers compare as numbers.
  EXPECT_LT(commands->IndexOf("CARTWALL 2 VOLUME"), commands->IndexOf("CARTWALL 3 VOLUME"));
}

TEST_F(InstanceData, ServicesAreReleasedByFinalize) {
  // The observer has to be released while the instance still has its services.
  fObserver.reset();
  fInstance->Finalize();
  EXPECT_FALSE(fInstance->GetFactory());
  EXPECT_FALSE(fInstance->GetRemoteController());
  EXPECT_FALSE(fInstance->GetModules());
  // The dispatcher outlasts the other services, so the late SetOnAir below still finds it.
  EXPECT_TRUE(fInstance->GetMessageDispatcher());
  fInstance->SetOnAir(true);  // nobody left to tell
}

// A cached copy of an item that was never released (a played file fetched from a server) does not
// stay in the temporary folder the instances share; files named by nobody there stay.
TEST_F(InstanceData, FinalizeDeletesTheTemporaryFilesItNamed) {
  fObserver.reset();
  const QString left = fInstance->GetTempFilename(".tmp");
  const QString gone = fInstance->GetTempFilename(".tmp");
  // Same folder and a similar name, but never handed out by GetTempFilename; the part from
  // TempPath tells it apart from files of other test runs.
  const QString others = QFileInfo(left).absolutePath() + "/Trevalon-others-" + QFileInfo(TempPath()).fileName();
  // The file called gone is deliberately not created: Finalize must cope with a name that was
  // never used.
  for (const QString& name : {left, others}) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
  }
  fInstance->Finalize();
  EXPECT_FALSE(QFileInfo::exists(left));
  EXPECT_FALSE(QFileInfo::exists(gone));
  // Removing succeeds only if the file is still there, so this is both the check and the tidying
  // up.
  EXPECT_TRUE(QFile::remove(others));
}

// The editors ask for the command list when they open: the devices found since are resolved then.
TEST_F(InstanceData, TheCommandListRefreshesTheDeviceAssignments) {
  const Ref<IAudioDeviceConfig> config = fInstance->GetDeviceConfig();
  const Ref<IPlaybackDevice> before = config->GetPlaybackDevice("Default");
  const Ref<TLateDevice> late = MakeRef<TLateDevice>();
  fInstance->GetPlaybackDevices()->Add(Ref<IInterface>(Ref<IPlaybackDevice>(late)));
  // Adding a device does not change an assignment that has already been resolved.
  EXPECT_EQ(config->GetPlaybackDevice("Default"), before);
  fInstance->GetCommandList();
  EXPECT_EQ(config->GetPlaybackDevice("Default"), Ref<IPlaybackDevice>(late));
  // Takes the late device out of the list again before the fixture is torn down.
  fInstance->GetPlaybackDevices()->Clear();
}
