/*
 * Checks the voice tracking module on an instance without a recorder window: its settings, its
 * device nodes, the messages about opening and closing, the NOVT command prefix and the script
 * events. Recorders are imitated by calls of VTStarted and VTStopped, which count the open ones;
 * the count decides both when VT_START and VT_STOP go out and whether a prefixed command runs.
 * Messages reach the observers through queues, so a test waits until these are idle before it
 * compares, and takes an observer off before destroying it.
 */
#include "modules/Audio/TBassAudioModule.h"
#include "modules/Core/TCoreModule.h"
#include "modules/Scripting/TTrevalonNotificationScript.h"
#include "modules/VoiceTracking/TVTModule.h"
#include "modules/VoiceTracking/TVTNotificationScriptPlugin.h"

#include "Playlist/IFileEncoder.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/TAudioDeviceConfig.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Instance/ObserveVoiceTracking.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/Objects/TBaseMessage.h"

#include <QDir>

#include <gtest/gtest.h>

class VTModule : public TInstanceTest {
protected:
  // An instance with the module; iSettings is the category's file, written before it starts.
  Ref<IVTModule> Start(const QByteArray& iSettings = {}) {
    // The folder is made in either case, but empty settings write no file, which is how a test
    // gets the defaults.
    QDir().mkpath(TempPath("config"));
    if (!iSettings.isEmpty()) WriteTempFile("config/VoiceTracking.ini", iSettings);
    CreateInstance({&TCoreModule::ClassInfo(), &TBassAudioModule::ClassInfo(), &TVTModule::ClassInfo()})->Initialize();
    return GetModule<IVTModule>(Ref<IInstanceData>(fInstance), true);
  }
  // The commands the remote controller carried out since the last call.
  QStringList Executed() {
    // Needs ObserveCommands before, as fCommands is null until then. Commands arrive as EXECUTE
    // messages with the text as first value; waiting first collects those still on their way, and
    // clearing keeps them out of the next call.
    EXPECT_TRUE(WaitUntilMessagesIdle());
    QStringList commands;
    for (const TRecordedMessage& message : fCommands->Messages())
      if (message.MessageType == "EXECUTE") commands.append(message.Data[0].toString());
    fCommands->Clear();
    return commands;
  }
  // To be called after Start, since it registers with the remote controller of the instance that
  // Start creates; commands run earlier are not recorded.
  void ObserveCommands() {
    fCommands = std::make_unique<TRecordingObserver>(Ref<IInstanceData>(fInstance));
    fInstance->GetRemoteController()->AddObserver(fCommands->Handle());
  }
  void TearDown() override {
    // The observer leaves the controller and is destroyed while the instance still exists, so both
    // steps come before the base class's TearDown. In a test without ObserveCommands there is
    // nothing to remove.
    if (fCommands) fInstance->GetRemoteController()->RemoveObserver(fCommands->Handle());
    fCommands.reset();
    TInstanceTest::TearDown();
  }

  std::unique_ptr<TRecordingObserver> fCommands;
};

TEST_F(VTModule, WithoutSettingsTheDefaultsApply) {
  const Ref<IVTModule> module = Start();
  EXPECT_EQ(module->GetOptions(), (TVTOptions{vtoShowTitle, vtoAdjustPlayerVolume, vtoCartwall}));
  EXPECT_EQ(module->GetProgressBarOptions(), (TProgressBarOptions{pboEnabled, pboRamp, pboSplit}));
  EXPECT_EQ(module->GetOutputFolder(), TempPath("VoiceTracks"));
  ASSERT_TRUE(module->GetFileEncoderSettings());
  EXPECT_EQ(module->GetFileEncoderSettings()->GetAudioFormat(), effWAV16);
  EXPECT_EQ(module->GetDefaultEffects()->GetCount(), 0);
  // Starting the module opens no recorder.
  EXPECT_FALSE(module->IsStarted());
  const Ref<IStrings> commands = Supports<IModule>(module)->GetCommandList();
  // A command added to or removed from the list changes the count; the sampled places pin its
  // order, on which callers that go by index depend.
  ASSERT_EQ(commands->GetCount(), 15);
  EXPECT_EQ(commands->GetItem(0), "VT PLAYER A START");
  EXPECT_EQ(commands->GetItem(3), "VT PLAYER A VOLUME");
  EXPECT_EQ(commands->GetItem(11), "VT OPEN");
  EXPECT_EQ(commands->GetItem(14), "VT EDIT");
}

TEST_F(VTModule, StoredSettingsAreRead) {
  struct TCase {
    const char* Name;
    QByteArray Settings;
    TVTOptions Options;
    QString Folder;
    TEncoderFileFormat Format = effWAV16;
  };
  // A key that is not in the file keeps its default: the first row turns ShowTitle off and
  // AutoFadeOutPlayerA on, while the options for player volume and cartwall stay set.
  const TCase cases[] = {
      {"options one key per member", "[Options]\nShowTitle=off\nAutoFadeOutPlayerA=on\n",
       {vtoAdjustPlayerVolume, vtoAutoFadeOutPlayerA, vtoCartwall}, "VoiceTracks"},
      {"a folder below the root", "[Output]\nFolder=$DATAFOLDER\\Voice\\Tracks\n", {vtoShowTitle, vtoAdjustPlayerVolume, vtoCartwall},
       "Voice/Tracks"},
      {"a folder elsewhere", "[Output]\nFolder=/srv/voice\n", {vtoShowTitle, vtoAdjustPlayerVolume, vtoCartwall},
       "/srv/voice"},
      {"a stored format", "[Output]\nAudioFormat=FLAC\n", {vtoShowTitle, vtoAdjustPlayerVolume, vtoCartwall},
       "VoiceTracks", effFLAC},
  };
  for (const TCase& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    const Ref<IVTModule> module = Start(testCase.Settings);
    EXPECT_EQ(module->GetOptions(), testCase.Options);
    EXPECT_EQ(module->GetFileEncoderSettings()->GetAudioFormat(), testCase.Format);
    // An absolute folder is used as stored. The others are expected below the test's root, with
    // $DATAFOLDER replaced by that root and the backslashes turned into slashes.
    EXPECT_EQ(module->GetOutputFolder(),
              testCase.Folder.startsWith('/') ? testCase.Folder : TempPath(testCase.Folder));
  }
}

TEST_F(VTModule, AddsTheFourDeviceNodes) {
  Start();
  const auto devices = Supports<TAudioDeviceConfig>(fInstance->GetDeviceConfig());
  ASSERT_TRUE(devices);
  struct TCase {
    TAudioDeviceType Type;
    const char* ID;
    int Priority;
    const char* Path;
  };
  // VT_Mic is there twice, as recording input and as playback monitor, so an ID names a node only
  // together with its device type.
  for (const TCase& c : {TCase{adtPlayback, "VT_PlayerA", 7, "Voice Tracking\\Player A"},
                         TCase{adtPlayback, "VT_PlayerB", 7, "Voice Tracking\\Player B"},
                         TCase{adtRecording, "VT_Mic", 9, "Voice Tracking\\Mic Input"},
                         TCase{adtPlayback, "VT_Mic", 9, "Voice Tracking\\Mic Monitor"}}) {
    TDeviceTypeInfo info = devices->GetTypeDeviceInfo(c.Type);
    const TDeviceConfigNodeInfo* node = info.Nodes.Find(c.ID);
    ASSERT_TRUE(node) << c.ID;
    EXPECT_EQ(node->Node.Priority, c.Priority) << c.ID;
    EXPECT_EQ(node->Node.ReadablePath, c.Path) << c.ID;
    EXPECT_EQ(node->Node.DefaultID, "Default") << c.ID;
  }
}

// A console remote's queue hears voice tracking through ObserveVoiceTracking and learns whether a
// recorder is open already.
TEST_F(VTModule, AConsoleRemotesQueueHearsVoiceTracking) {
  const Ref<IVTModule> module = Start();
  // This recorder is open before the remote listens. Its VT_START is not delivered afterwards, so
  // the true returned by ObserveVoiceTracking is how the remote learns of it.
  module->VTStarted();
  TRecordingObserver remote{Ref<IInstanceData>(fInstance)};
  EXPECT_TRUE(ObserveVoiceTracking(remote.Queue(), Ref<IInstanceData>(fInstance)));
  module->VTStopped();
  module->VTStarted();
  module->VTStopped();
  EXPECT_TRUE(WaitUntilMessagesIdle());
  std::vector<QString> types = remote.MessageTypes();
  // Messages of other types may arrive as well and are not part of this check.
  std::erase_if(types, [](const QString& iType) { return iType != "VT_START" && iType != "VT_STOP"; });
  EXPECT_EQ(types, (std::vector<QString>{"VT_STOP", "VT_START", "VT_STOP"}));
  // The remote is a local object, so its queue has to stop observing the module before it is
  // destroyed.
  remote.Queue().EndObserve(Supports<IObservable>(module).Get());
}

// Two recorders one after the other frame their times; the count never goes below none.
TEST_F(VTModule, TheFirstOpeningAndTheLastClosingAreAnnounced) {
  const Ref<IVTModule> module = Start();
  TRecordingObserver events{Ref<IInstanceData>(fInstance)};
  Supports<IUpdateObject>(module)->AddObserver(events.Handle());
  // The count goes 1, 0, 1, 2, 1, 0 and then stays 0. Only the steps from 0 to 1 and from 1 to 0
  // send a message, which makes four for seven calls. Without the floor the last call would leave
  // -1, and the next opening would only bring the count back to 0.
  module->VTStarted();
  module->VTStopped();
  module->VTStarted();
  module->VTStarted();
  EXPECT_TRUE(module->IsStarted());
  module->VTStopped();
  module->VTStopped();
  module->VTStopped();
  EXPECT_FALSE(module->IsStarted());
  EXPECT_TRUE(WaitUntilMessagesIdle());
  std::vector<QString> types = events.MessageTypes();
  std::erase_if(types, [](const QString& iType) { return iType != "VT_START" && iType != "VT_STOP"; });
  EXPECT_EQ(types, (std::vector<QString>{"VT_START", "VT_STOP", "VT_START", "VT_STOP"}));
  Supports<IUpdateObject>(module)->RemoveObserver(events.Handle());
}

TEST_F(VTModule, APrefixedCommandRunsOnlyWhileNoRecorderIsOpen) {
  const Ref<IVTModule> module = Start();
  ObserveCommands();
  struct TCase {
    const char* Command;
    bool Open;
    QStringList Executed;
  };
  // The prefixed command itself is recorded in every row; where the prefix takes effect, the rest
  // runs as a command of its own and adds a second entry. That needs NOVT in capitals, a space
  // after it and no open recorder.
  const TCase cases[] = {
      {"NOVT PLAYER 1-1 START", false, {"NOVT PLAYER 1-1 START", "PLAYER 1-1 START"}},
      {"NOVT PLAYER 1-1 START", true, {"NOVT PLAYER 1-1 START"}},
      {"NOVTPLAYER 1-1 START", false, {"NOVTPLAYER 1-1 START"}},
      {"novt PLAYER 1-1 START", false, {"novt PLAYER 1-1 START"}},
  };
  for (const TCase& testCase : cases) {
    SCOPED_TRACE(testCase.Command);
    // Opened and closed within the row, so that the next row starts with no recorder open.
    if (testCase.Open) module->VTStarted();
    fInstance->GetRemoteController()->ExecuteCommand(testCase.Command);
    EXPECT_TRUE(WaitUntilMessagesIdle());
    EXPECT_EQ(Executed(), testCase.Executed);
    if (testCase.Open) module->VTStopped();
  }
}

TEST_F(VTModule, ScriptEventsGetTheMessagesDataInOrder) {
  Start();
  auto script = std::make_unique<TTrevalonNotificationScript>(Ref<IInstanceData>(fInstance), 0);
  // The script handles the start and the volume but not the stop, so the log also shows that a
  // message without a handler passes without a line.
  script->Script() = QStringList{
      "procedure OnVTOn; begin SystemLog('ON'); end;",
      "procedure OnVTVolume(iPlayer: string; iLevel: single; iSource: string);",
      "begin SystemLog('VOLUME ' + iPlayer + ' ' + FloatToStr(iLevel) + ' ' + iSource); end;",
      "begin end."};
  script->Compile();
  // The plugin is picked by its type, as the script's list may hold plugins for other messages
  // too.
  Ref<INotificationScriptPlugin> plugin;
  for (const Ref<INotificationScriptPlugin>& candidate : script->NotificationScriptPlugins())
    if (dynamic_cast<TVTNotificationScriptPlugin*>(candidate.Get())) plugin = candidate;
  ASSERT_TRUE(plugin);
  // VT_STOP has to be subscribed too, although this script has no procedure for it.
  for (const char* type : {"VT_START", "VT_STOP", "VT_VOLUME"})
    EXPECT_GE(script->SubscribedMessages()->IndexOf(type), 0) << type;
  // Drops what was logged so far, so that only lines caused by the three messages below are
  // compared.
  fLog->Clear();
  // The messages are handed straight to the plugin, which leaves the module and the queues out of
  // this test.
  plugin->ProcessMessage(MakeRef<TBaseMessage>("VT_START", QVariantList{}, 0));
  plugin->ProcessMessage(MakeRef<TBaseMessage>("VT_STOP", QVariantList{}, 0));
  // The values become the parameters of OnVTVolume in this order: player, level, source. -6.5 is
  // exact as a single, so its text comes out unchanged.
  plugin->ProcessMessage(MakeRef<TBaseMessage>("VT_VOLUME", QVariantList{"B", -6.5, "REMOTE"}, 0));
  EXPECT_EQ(LogLines().filter(QRegularExpression("^Info:(ON|VOLUME)")),
            (QStringList{"Info:ON", "Info:VOLUME B -6.5 REMOTE"}));
}
