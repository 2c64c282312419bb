#include "TDevicesTest.h"

#include "Classes/Devices/PlaybackDeviceArrays.h"
#include "Classes/Devices/PreListenPlace.h"
#include "Classes/Devices/TAudioDeviceConfig.h"
#include "Classes/Devices/TPlaybackDeviceList.h"
#include "Classes/Devices/TRecordDeviceList.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Config/TIniFileConfiguration.h"
#include "Classes/Config/TLocalSettings.h"
#include "Classes/Formats/EFormatError.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Objects/TRecordingObserver.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

class AudioDeviceConfig : public TDevicesTest {
protected:
  void SetUp() override {
    QDir().mkpath(TempPath("config"));
    for (const auto& device : {fFirst, fNoAudio, fSecond}) fPlayback->Add(device);
    fRecording->Add(fInput);
    fRecording->Add(fNoInput);
  }

  // A configuration over the lists with the given region names and "devices" file content.
  Ref<TAudioDeviceConfig> Config(const QStringList& iRegions = {}, const QByteArray& iDevicesIni = {}) {
    if (!iDevicesIni.isEmpty()) WriteTempFile("config/devices.ini", iDevicesIni);
    auto settings = std::make_shared<const TLocalSettings>(WriteTempFile("LocalSettings.ini", {}), "HOST",
                                                           TProgramVersion{7, 2, 0, 0});
    TAudioDeviceEnvironment environment{fPlayback, fRecording,
                                        MakeRef<TIniFileConfiguration>(TempPath("config"), settings),
                                        [iRegions] { return Lines(iRegions); },
                                        [iRegions] { return static_cast<int>(iRegions.size()); },
                                        [this](const QString& iText) { fReported << iText; }};
    return MakeRef<TAudioDeviceConfig>(fInstance, std::move(environment));
  }

  static Ref<IStrings> Lines(const QStringList& iLines) {
    auto result = MakeRef<TStringsAdapter>();
    for (const QString& line : iLines) result->Add(line);
    return result;
  }

  static QString DefaultOf(TAudioDeviceConfig& iConfig, const QString& iID) {
    const TDeviceTypeInfo info = iConfig.GetTypeDeviceInfo(adtPlayback);
    const auto found = info.Nodes.Nodes().find(iID);
    return found == info.Nodes.Nodes().end() ? QStringLiteral("<none>") : found->second.Node.DefaultID;
  }

  static QStringList NodeIDs(TAudioDeviceConfig& iConfig, TAudioDeviceType iType = adtPlayback) {
    QStringList result;
    const TDeviceTypeInfo info = iConfig.GetTypeDeviceInfo(iType);
    for (const auto& [id, node] : info.Nodes.Nodes()) result << id;
    return result;
  }

  const Ref<TTestAudioDevice> fFirst = Device("ALSA:1", "Studio");
  const Ref<TTestAudioDevice> fSecond = Device("ALSA:2", "Air");
  const Ref<TTestAudioDevice> fNoAudio = NoAudio();
  const Ref<TTestAudioDevice> fInput = Device("ALSA:in", "Line in");
  const Ref<TTestAudioDevice> fNoInput = NoAudio("No audio input");
  const Ref<TPlaybackDeviceList> fPlayback = MakeRef<TPlaybackDeviceList>(fInstance, true);
  const Ref<TRecordDeviceList> fRecording = MakeRef<TRecordDeviceList>(fInstance, true);
  // What the configuration reported of devices it did not find.
  QStringList fReported;
};

TEST_F(AudioDeviceConfig, CreatesTheDefaultNodes) {
  const auto config = Config({"North", "South"});
  EXPECT_EQ(NodeIDs(*config), QStringList({"Default", "DefaultPFL", "DefaultPFL_Region1", "DefaultPFL_Region2",
                                           "Default_Region1", "Default_Region2"}));
  EXPECT_EQ(NodeIDs(*config, adtRecording), QStringList({"Default"}));
  EXPECT_EQ(DefaultOf(*config, "Default_Region1"), "Default");
  EXPECT_EQ(DefaultOf(*config, "DefaultPFL_Region2"), "Default_Region2");
  const auto nodes = config->GetTypeDeviceInfo(adtPlayback).Nodes.Nodes();
  EXPECT_EQ(nodes.at("Default").Node.ReadablePath, "Default devices\\Default playback device");
  EXPECT_EQ(nodes.at("Default_Region2").Node.ReadablePath, "Default devices\\Default playback device\\South");
  EXPECT_EQ(nodes.at("DefaultPFL").Node.FilterGUID, IPlaybackDevice::IID);
  // The counter runs over both device types, region nodes included.
  EXPECT_EQ(nodes.at("Default").Node.Sequence, 0);
  EXPECT_EQ(nodes.at("DefaultPFL").Node.Sequence, 3);
  EXPECT_EQ(config->GetTypeDeviceInfo(adtRecording).Nodes.Nodes().at("Default").Node.Sequence, 6);
}

TEST_F(AudioDeviceConfig, WithoutAssignmentsNodesResolveToTheFirstDeviceOrNoAudio) {
  const auto config = Config({"North"});
  config->AddNode(adtPlayback, 5, "Mute", "NOAUDIO", "Mute", IPlaybackDevice::IID, false, false);
  for (const QString id : {"Default", "Default_Region1", "NoSuchNode"})
    EXPECT_EQ(config->GetPlaybackDevice(id), Ref<IPlaybackDevice>(fFirst)) << id.toStdString();
  // Pre-listen never inherits the device on air.
  for (const QString id : {"Mute", "DefaultPFL", "DefaultPFL_Region1"})
    EXPECT_EQ(config->GetPlaybackDevice(id), Ref<IPlaybackDevice>(fNoAudio)) << id.toStdString();
  EXPECT_EQ(config->GetRecordDevice("Default"), Ref<IRecordDevice>(fInput));
  EXPECT_TRUE(config->IsInherited(adtPlayback, "Default"));
}

TEST_F(AudioDeviceConfig, ReadsAssignmentsAndFollowsDefaults) {
  const auto config = Config({}, "[Playback]\r\nDefault=ALSA:2\r\n[Recording]\r\nDefault=NOAUDIO\r\n");
  config->AddNode(adtPlayback, 1, "Player0_0", "Default", "Player", IPlaybackDevice::IID, false, false);
  EXPECT_EQ(config->GetPlaybackDevice("Default"), Ref<IPlaybackDevice>(fSecond));
  EXPECT_FALSE(config->IsInherited(adtPlayback, "Default"));
  EXPECT_EQ(config->GetPlaybackDevice("Player0_0"), Ref<IPlaybackDevice>(fSecond));
  EXPECT_EQ(config->GetPlaybackDevice("DefaultPFL"), Ref<IPlaybackDevice>(fNoAudio));
  EXPECT_TRUE(config->IsInherited(adtPlayback, "DefaultPFL"));
  EXPECT_EQ(config->GetRecordDevice("Default"), Ref<IRecordDevice>(fNoInput));
  EXPECT_EQ(config->GetAssignment(adtPlayback)->GetText(), "Default=ALSA:2\r\n");
}

// The missing device is named once in the log (not at every rebuild), with what plays instead.
TEST_F(AudioDeviceConfig, AnAssignedDeviceMissingFromTheListFallsBackToTheDefaultChain) {
  const auto config = Config({}, "[Playback]\r\nDefault=ALSA:9\r\n");
  config->AddNode(adtPlayback, 1, "Player0_0", "Default", "Player", IPlaybackDevice::IID, false, false);
  EXPECT_EQ(config->GetPlaybackDevice("Default"), Ref<IPlaybackDevice>(fFirst));
  EXPECT_TRUE(config->IsInherited(adtPlayback, "Default"));
  EXPECT_EQ(config->GetPlaybackDevice("Player0_0"), Ref<IPlaybackDevice>(fFirst));
  config->UpdateDevices();
  ASSERT_EQ(fReported.size(), 1) << fReported.join('\n').toStdString();
  EXPECT_EQ(fReported.front(), "Audio device ALSA:9 configured for Default devices\\Default playback device was not "
                               "found; " + fFirst->GetDisplayName() + " is used instead");

  // Once the engine adds the device, UpdateDevices brings it to the nodes.
  const auto late = Device("ALSA:9", "Late");
  fPlayback->Add(late);
  EXPECT_EQ(config->GetPlaybackDevice("Default"), Ref<IPlaybackDevice>(fFirst));
  config->UpdateDevices();
  EXPECT_EQ(config->GetPlaybackDevice("Player0_0"), Ref<IPlaybackDevice>(late));
  EXPECT_EQ(fReported.size(), 1);
}

// Pre-listen plays where the station assigned a pre-listen device, never by inheritance on a device
// that carries the programme: unassigned, it falls back to the default PFL device, and that to no
// audio.
TEST_F(AudioDeviceConfig, PreListenNeverInheritsTheDeviceOnAir) {
  struct TCase {
    const char* Assignment;
    const char* Node;
    const char* Expected;  // the device's ID
  };
  const TCase cases[] = {
      {"", "Player1_PFL", "NOAUDIO"},
      {"", "Cartwall_PFL", "NOAUDIO"},
      {"", "CueEditor", "NOAUDIO"},
      {"", "Player1", "ALSA:1"},
      {"Player1=ALSA:2", "Player1_PFL", "NOAUDIO"},
      {"DefaultPFL=ALSA:2", "Player1_PFL", "ALSA:2"},
      {"DefaultPFL=ALSA:2", "Cartwall_PFL", "ALSA:2"},
      {"DefaultPFL=ALSA:2", "CueEditor", "ALSA:2"},
      {"DefaultPFL=ALSA:2", "DefaultPFL_Region1", "ALSA:2"},
      // The station's own choice holds, the device on air included.
      {"DefaultPFL=ALSA:1", "Cartwall_PFL", "ALSA:1"},
      {"Player1_PFL=ALSA:2", "Player1_PFL", "ALSA:2"},
      {"Player1_PFL=ALSA:2", "Cartwall_PFL", "NOAUDIO"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(std::string(test.Assignment) + " " + test.Node);
    const auto config = Config({"North"}, QByteArray("[Playback]\r\n") + test.Assignment + "\r\n");
    config->AddNode(adtPlayback, 1, "Player1", "Default", "Player", IPlaybackDevice::IID, true, false);
    config->AddNode(adtPlayback, 1, "Player1_PFL", "Player1", "Player PFL", IPlaybackDevice::IID, true, true);
    config->AddNode(adtPlayback, 2, "Cartwall_PFL", "Default", "Cartwall PFL", IPlaybackDevice::IID, true, true);
    config->AddNode(adtPlayback, 4, "CueEditor", "DefaultPFL", "Cue editor", IPlaybackDevice::IID, true, true);
    const Ref<IPlaybackDevice> device = config->GetPlaybackDevice(QString::fromLatin1(test.Node));
    ASSERT_TRUE(device);
    EXPECT_EQ(device->GetID(), QString::fromLatin1(test.Expected));
  }
}

// A station that routes its players into the streaming encoder hears the programme where the
// encoder's local output plays it; otherwise it hears it on the players' own device.
TEST_F(AudioDeviceConfig, TheProgrammeIsHeardWhereTheStationRoutesIt) {
  struct TCase {
    const char* Assignment;
    const char* Player;         // the device ID the player node resolves to
    const char* LocalOutput;    // the encoder's local output node's
    const char* HeardOn;        // the device the programme is heard on
  };
  const TCase cases[] = {
      {"", "ALSA:1", "NOAUDIO", "ALSA:1"},
      {"Default=Encoder\r\nEncoder=ALSA:1", "Encoder", "ALSA:1", "ALSA:1"},
      {"Default=Encoder\r\nEncoder=ALSA:2", "Encoder", "ALSA:2", "ALSA:2"},
      {"Player1=ALSA:2", "ALSA:2", "NOAUDIO", "ALSA:1"},
      {"Default=ALSA:2", "ALSA:2", "NOAUDIO", "ALSA:2"},
      {"Default=NOAUDIO", "NOAUDIO", "NOAUDIO", "NOAUDIO"},
  };
  fPlayback->Add(Device("Encoder", "Encoder", kEncoderDeviceClass));
  fPlayback->Add(Device("Encoder_Mic", "Encoder - Mic", kEncoderDeviceClass));
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Assignment);
    const auto config = Config({}, QByteArray("[Playback]\r\n") + test.Assignment + "\r\n");
    config->AddNode(adtPlayback, 1, "Player1", "Default", "Player", IPlaybackDevice::IID, false, false);
    config->AddNode(adtPlayback, 3, "Encoder", "NOAUDIO", "Encoder", IPlaybackDevice::IID, false, false);
    EXPECT_EQ(config->GetPlaybackDevice("Player1")->GetID(), QString::fromLatin1(test.Player));
    EXPECT_EQ(config->GetPlaybackDevice("Encoder")->GetID(), QString::fromLatin1(test.LocalOutput));
    EXPECT_EQ(HeardOnAirDevice(config->GetAudioDevice(adtPlayback, "Default"),
                               config->GetAudioDevice(adtPlayback, "Encoder"))
                  ->GetID(),
              QString::fromLatin1(test.HeardOn));
    // Pre-listen stays off air all the same.
    EXPECT_EQ(config->GetPlaybackDevice("DefaultPFL")->GetID(), "NOAUDIO");
  }
}

// Pre-listen on the device the programme is heard on is the station's choice, which the log and the
// windows tell; players on the encoder are heard where its local output plays.
TEST_F(AudioDeviceConfig, PreListenOnTheDeviceTheProgrammeIsHeardOnIsFound) {
  struct TCase {
    const char* Assignment;
    bool Encoder;        // whether the encoder's device is there
    const char* OnAir;   // PreListenOnAirDevice's ID, empty for none
  };
  const TCase cases[] = {
      {"DefaultPFL=ALSA:1", false, "ALSA:1"},
      {"DefaultPFL=ALSA:1", true, "ALSA:1"},
      {"DefaultPFL=ALSA:2", true, ""},
      {"Default=Encoder\r\nDefaultPFL=ALSA:2\r\nEncoder=ALSA:2", true, "ALSA:2"},
      {"", true, ""},
      {"Default=NOAUDIO\r\nDefaultPFL=NOAUDIO", true, ""},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(std::string(test.Assignment) + (test.Encoder ? " with encoder" : ""));
    if (test.Encoder) fPlayback->Add(Device("Encoder", "Encoder", kEncoderDeviceClass));
    const auto config = Config({}, QByteArray("[Playback]\r\n") + test.Assignment + "\r\n");
    config->AddNode(adtPlayback, 3, "Encoder", "NOAUDIO", "Encoder", IPlaybackDevice::IID, false, false);
    const Ref<IAudioDevice> onAir = PreListenOnAirDevice(*config);
    EXPECT_EQ(onAir ? onAir->GetID() : QString(), QString::fromLatin1(test.OnAir));
    fPlayback->DeleteByDeviceClass(kEncoderDeviceClass);
  }
}

TEST_F(AudioDeviceConfig, RegionNodesTakeTheDefaultsRegionNodes) {
  struct TCase {
    const char* DefaultID;
    bool UseRegionPFL;
    QStringList Defaults;
  };
  for (const TCase& test : {TCase{"Default", false, {"Default_Region1", "Default_Region2"}},
                            TCase{"Default", true, {"DefaultPFL_Region1", "DefaultPFL_Region2"}},
                            TCase{"", false, {"P1", "P1"}}}) {
    const auto config = Config({"North", "South"});
    config->AddNode(adtPlayback, 1, "P1", test.DefaultID, "Players\\Player 1", IPlaybackDevice::IID, true,
                    test.UseRegionPFL);
    EXPECT_EQ(DefaultOf(*config, "P1_Region1"), test.Defaults[0]) << test.UseRegionPFL;
    EXPECT_EQ(DefaultOf(*config, "P1_Region2"), test.Defaults[1]) << test.UseRegionPFL;
    EXPECT_EQ(DefaultOf(*config, "P1_Region3"), "<none>");
  }
}

TEST_F(AudioDeviceConfig, PlaybackDevicesOfANodeCoverAllRegions) {
  const auto config = Config({"North", "South"});
  config->AddNode(adtPlayback, 1, "P1", "Default", "Player 1", IPlaybackDevice::IID, true, false);
  config->SetSingleAssignment(adtPlayback, "P1", "NOAUDIO");
  config->SetSingleAssignment(adtPlayback, "Default_Region2", "ALSA:2");
  const TPlaybackDeviceArray devices = config->GetPlaybackDevices("P1");
  ASSERT_EQ(devices.size(), 256u);
  EXPECT_EQ(devices[0], Ref<IPlaybackDevice>(fNoAudio));
  EXPECT_EQ(devices[1], Ref<IPlaybackDevice>(fFirst));
  EXPECT_EQ(devices[2], Ref<IPlaybackDevice>(fSecond));
  for (int region = 3; region < 256; ++region) EXPECT_EQ(devices[region], Ref<IPlaybackDevice>(fFirst));

  const auto regionDevices = config->GetRegionDevices("P1");
  ASSERT_EQ(regionDevices->GetCount(), 2);
  EXPECT_EQ(regionDevices->GetItem(1), Ref<IPlaybackDevice>(fSecond));
  const auto noAudio = config->GetNoAudioRegionDevices();
  ASSERT_EQ(noAudio->GetCount(), 2);
  EXPECT_EQ(noAudio->GetItem(1), Ref<IPlaybackDevice>(fNoAudio));
  const TPlaybackDeviceArray silent = config->GetNoAudioPlaybackDevices();
  EXPECT_EQ(silent.size(), 256u);
  EXPECT_EQ(silent[255], Ref<IPlaybackDevice>(fNoAudio));
}

// What a player opens of its array: the base slot and the active regions' slots, each device once.
// The slots beyond the active regions hold the list's default device, which nothing plays on.
TEST_F(AudioDeviceConfig, PlayableDevicesAreTheBaseAndTheActiveRegionsOnce) {
  struct TCase {
    const char* Name;
    QStringList Regions;
    QStringList Assignments;  // node=device
    QStringList Playable;
  };
  const TCase cases[] = {
      {"assigned, no regions", {}, {"P1=ALSA:2"}, {"ALSA:2"}},
      {"unassigned, no regions", {}, {}, {"ALSA:1"}},
      {"no-audio, no regions", {}, {"Default=NOAUDIO"}, {"NOAUDIO"}},
      {"regions inherit the defaults' regions", {"North", "South"}, {"P1=NOAUDIO", "P1_Region2=ALSA:2"},
       {"NOAUDIO", "ALSA:1", "ALSA:2"}},
      {"regions on the base's device", {"North", "South"}, {"P1=ALSA:2", "Default_Region1=ALSA:2",
       "Default_Region2=ALSA:2"}, {"ALSA:2"}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    const auto config = Config(test.Regions);
    config->AddNode(adtPlayback, 1, "P1", "Default", "Player 1", IPlaybackDevice::IID, true, false);
    for (const QString& assignment : test.Assignments)
      config->SetSingleAssignment(adtPlayback, assignment.section('=', 0, 0), assignment.section('=', 1));
    QStringList playable;
    for (const Ref<IPlaybackDevice>& device :
         PlayableDevices(config->GetPlaybackDevices("P1"), static_cast<int>(test.Regions.size())))
      playable << device->GetID();
    EXPECT_EQ(playable, test.Playable);
  }
  // Arrays shorter than the active regions, and empty slots.
  EXPECT_EQ(PlayableDevices({Ref<IPlaybackDevice>(fFirst)}, 5), TPlaybackDeviceArray{Ref<IPlaybackDevice>(fFirst)});
  EXPECT_EQ(PlayableDevices({nullptr, Ref<IPlaybackDevice>(fSecond)}, 1),
            TPlaybackDeviceArray{Ref<IPlaybackDevice>(fSecond)});
  EXPECT_TRUE(PlayableDevices({}, 3).empty());
}

TEST_F(AudioDeviceConfig, DeletingByPrefixKeepsOtherPlayersAndSendsNothing) {
  const auto config = Config({"North"});
  for (const QString id : {"P1", "P10"}) {
    config->AddNode(adtPlayback, 1, id, "Default", id, IPlaybackDevice::IID, true, false);
    config->AddNode(adtPlayback, 1, id + "_PFL", id, id, IPlaybackDevice::IID, true, true);
  }
  TRecordingObserver observer(fInstance);
  config->AddObserver(observer.Handle());
  config->DeleteNodesByPrefix(adtPlayback, "P1");
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(observer.Count(), 0);
  EXPECT_EQ(NodeIDs(*config), QStringList({"Default", "DefaultPFL", "DefaultPFL_Region1", "Default_Region1",
                                           "P10", "P10_PFL", "P10_PFL_Region1", "P10_Region1"}));
  // A prefix that does not end in a digit still takes every node it starts.
  config->DeleteNodesByPrefix(adtPlayback, "DefaultPFL");
  EXPECT_EQ(NodeIDs(*config).size(), 6);
  config->DeleteNodesByPrefix(adtPlayback, "P");
  EXPECT_EQ(NodeIDs(*config), QStringList({"Default", "Default_Region1"}));
}

TEST_F(AudioDeviceConfig, ACycleOfDefaultsResolvesToTheListDefault) {
  const auto config = Config();
  {
    TUpdateGuard guard(*config);
    config->AddNode(adtPlayback, 1, "A", "B", "A", IPlaybackDevice::IID, false, false);
    config->AddNode(adtPlayback, 1, "B", "C", "B", IPlaybackDevice::IID, false, false);
    config->AddNode(adtPlayback, 1, "C", "A", "C", IPlaybackDevice::IID, false, false);
    config->AddNode(adtPlayback, 1, "Self", "Self", "Self", IPlaybackDevice::IID, false, false);
  }
  for (const QString id : {"A", "B", "C", "Self"})
    EXPECT_EQ(config->GetPlaybackDevice(id), Ref<IPlaybackDevice>(fFirst)) << id.toStdString();
  config->SetSingleAssignment(adtPlayback, "B", "ALSA:2");
  EXPECT_EQ(config->GetPlaybackDevice("A"), Ref<IPlaybackDevice>(fSecond));
  EXPECT_EQ(config->GetPlaybackDevice("C"), Ref<IPlaybackDevice>(fSecond));
}

TEST_F(AudioDeviceConfig, DuplicateNodesAndTooManyRegionsRaise) {
  const auto config = Config({"North", "South"});
  config->AddNode(adtPlayback, 1, "P1_Region2", "", "", IPlaybackDevice::IID, false, false);
  try {
    config->AddNode(adtPlayback, 1, "P1", "Default", "", IPlaybackDevice::IID, true, false);
    FAIL() << "no error";
  } catch (const EListError& error) {
    EXPECT_EQ(error.Message(), "Duplicates not allowed");
  }
  EXPECT_EQ(DefaultOf(*config, "P1_Region1"), "Default_Region1");
  EXPECT_THROW(config->AddNode(adtRecording, 0, "Default", "", "", IRecordDevice::IID, false, false), EListError);

  QStringList manyRegions;
  for (int region = 1; region <= 256; ++region) manyRegions << QString("R%1").arg(region);
  const auto crowded = Config(manyRegions.mid(0, 255));
  EXPECT_EQ(DefaultOf(*crowded, "Default_Region255"), "Default");
  EXPECT_THROW(Config(manyRegions), ERangeError);
}

TEST_F(AudioDeviceConfig, ChangesRebuildTheCacheBeforeTheMessage) {
  const auto config = Config();
  config->AddNode(adtPlayback, 1, "Player0_0", "Default", "Player", IPlaybackDevice::IID, false, false);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  // Declared before the observer, which must go first: its handler writes here.
  Ref<IPlaybackDevice> seen;
  TRecordingObserver observer(fInstance);
  observer.SetOnMessage([&](const TRecordedMessage&) { seen = config->GetPlaybackDevice("Player0_0"); });
  config->AddObserver(observer.Handle());
  config->SetSingleAssignment(adtPlayback, "Default", "ALSA:2");
  ASSERT_TRUE(WaitUntilMessagesIdle());
  ASSERT_EQ(observer.Count(), 1);
  EXPECT_EQ(observer.Messages()[0].MessageType, "AUDIODEVICECONFIG_CHANGE");
  EXPECT_EQ(observer.Messages()[0].Data.at(0).toUInt(), TAudioDeviceConfig::kAssignmentChanged);
  EXPECT_EQ(seen, Ref<IPlaybackDevice>(fSecond));

  config->SetSingleAssignment(adtPlayback, "Default", "");
  EXPECT_EQ(config->GetAssignment(adtPlayback)->GetCount(), 0);
  EXPECT_EQ(config->GetPlaybackDevice("Default"), Ref<IPlaybackDevice>(fFirst));
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(seen, Ref<IPlaybackDevice>(fFirst));
}

TEST_F(AudioDeviceConfig, AssignmentFilesLoadBothSectionsAndSaveKeepingOtherSections) {
  const auto config = Config({}, "[Recording]\r\nDefault=ALSA:in\r\n");
  EXPECT_EQ(config->GetRecordDevice("Default"), Ref<IRecordDevice>(fInput));
  TRecordingObserver observer(fInstance);
  config->AddObserver(observer.Handle());
  config->LoadFromFile(WriteTempFile("only-playback.ini", "[Playback]\r\nDefault=ALSA:2\r\n; note\r\nP1=NOAUDIO\r\n"));
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(observer.MessageTypes(),
            std::vector<QString>({"AUDIODEVICECONFIG_CHANGE", "AUDIODEVICECONFIG_CHANGE"}));
  EXPECT_EQ(config->GetAssignment(adtPlayback)->GetText(), "Default=ALSA:2\r\nP1=NOAUDIO\r\n");
  EXPECT_EQ(config->GetAssignment(adtRecording)->GetCount(), 0);
  EXPECT_EQ(config->GetRecordDevice("Default"), Ref<IRecordDevice>(fInput));

  const QString target = WriteTempFile("target.ini", "[Other]\r\nKeep=1\r\n[Playback]\r\nOld=X\r\n");
  config->SetSingleAssignment(adtRecording, "Default", "NOAUDIO");
  config->SaveToFile(target);
  const auto copy = Config();
  copy->LoadFromFile(target);
  EXPECT_EQ(copy->GetAssignment(adtPlayback)->GetText(), "Default=ALSA:2\r\nP1=NOAUDIO\r\n");
  EXPECT_EQ(copy->GetAssignment(adtRecording)->GetText(), "Default=NOAUDIO\r\n");
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.contains("[Other]\r\nKeep=1\r\n"));
  EXPECT_FALSE(text.contains("Old=X"));
}

// Every player adds its nodes at its start; the players there already pass over a change of bit 1
// alone, so it must say (bit 4) when a node completes a chain of defaults that others resolve.
TEST_F(AudioDeviceConfig, NodesAddedSayWhetherOtherNodesResolveToOtherDevicesNow) {
  const auto config = Config({}, "[Playback]\nLate=ALSA:2\n");
  TRecordingObserver observer(fInstance);
  config->AddObserver(observer.Handle());
  config->AddNode(adtPlayback, 1, "Early", "Late", "Early", IPlaybackDevice::IID, false, false);
  config->AddNode(adtPlayback, 1, "P1", "Default", "P1", IPlaybackDevice::IID, false, false);
  config->AddNode(adtPlayback, 1, "Late", "Default", "Late", IPlaybackDevice::IID, false, false);
  config->AddNode(adtPlayback, 1, "P2", "Late", "P2", IPlaybackDevice::IID, false, false);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  std::vector<std::uint32_t> bits;
  for (const TRecordedMessage& message : observer.Messages()) bits.push_back(message.Data.at(0).toUInt());
  EXPECT_EQ(bits, (std::vector<std::uint32_t>{1, 1, 1 | 4, 1}));
  EXPECT_EQ(config->GetPlaybackDevice("Early"), Ref<IPlaybackDevice>(fSecond));
  EXPECT_EQ(config->GetPlaybackDevice("P2"), Ref<IPlaybackDevice>(fSecond));
}
