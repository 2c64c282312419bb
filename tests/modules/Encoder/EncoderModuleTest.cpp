#include "TEncoderTest.h"

#include "modules/Encoder/IEncoderModule.h"
#include "modules/Encoder/TEncoderConnectionList.h"
#include "TTestEncoderConnection.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "support/AudioFixtures.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/InstanceTools.h"
#include "modules/Audio/IBassRecordDevice.h"
#include "modules/Audio/TBassNoAudioMixer.h"

#include <gtest/gtest.h>

// An instance of two regions whose encoder carries both.
class EncoderModuleRegions : public TEncoderTest {
protected:
  void SetUp() override {
    WriteTempFile(QStringLiteral("config/Trevalon.ini"), "[Regions]\r\nActiveCount=1\r\nItem1=Studio B\r\n");
    TEncoderTest::SetUp();
  }
  void ConfigureInstance(IConfiguration& iConfig) override {
    // More than the instance has: the encoder carries the instance's.
    iConfig.WriteInteger(QStringLiteral("encoder"), QStringLiteral("General"), QStringLiteral("RegionCount"), 3);
  }
};

// Every player-side input is a device for all regions and one per extra region; a region's device
// plays into that region's channels of the encoder.
TEST_F(EncoderModuleRegions, EachPlayerInputHasADevicePerRegion) {
  ASSERT_EQ(fEncoder->GetRegionCount(), 1);
  ASSERT_EQ(fEncoder->GetEffectiveRegionCount(), 2);
  const Ref<IPlaybackDeviceList> devices = fInstance->GetPlaybackDevices();
  for (const char* id : {"Encoder", "Encoder_Secondary", "Encoder_Player3", "Encoder_Player4", "Encoder_HighPriority"}) {
    const Ref<IAudioDevice> all = devices->FindByID(QString::fromLatin1(id));
    const Ref<IAudioDevice> region = devices->FindByID(QString::fromLatin1(id) + "_Region1");
    ASSERT_TRUE(all && region) << id;
    EXPECT_TRUE(all->GetDisplayName().endsWith(" - all regions")) << all->GetDisplayName().toStdString();
    EXPECT_EQ(all->GetDeviceClass(), "Encoder");
  }
  EXPECT_EQ(devices->FindByID("Encoder_Region1")->GetDisplayName(), "Encoder - Studio B");
  const TAudioHandle master = Record(QStringLiteral("Encoder_Master"));
  const Ref<IAudioSource> source =
      BuildSource(NewItem(1.0), IndexWavPath(kRate, 1.0), QStringLiteral("Encoder_Region1"));
  source->Start();
  Play(200);
  const std::vector<float> recorded = TakeRecorded(master);
  ASSERT_GE(recorded.size(), std::size_t(4 * kRate / 10));
  for (std::size_t frame : {std::size_t(0), std::size_t(kRate / 10)}) {
    EXPECT_EQ(recorded[frame * 4], 0.0f);
    EXPECT_EQ(recorded[frame * 4 + 1], 0.0f);
    EXPECT_EQ(recorded[frame * 4 + 2], IndexSample(std::int64_t(frame)));
    EXPECT_EQ(recorded[frame * 4 + 3], -IndexSample(std::int64_t(frame)));
  }
  source->Stop();
}

using EncoderModule = TEncoderTest;

TEST_F(EncoderModule, ItListsTheEncodersCommandsAndTakesItsDevicesAway) {
  const Ref<IEncoderModule> module = GetModule<IEncoderModule>(Ref<IInstanceData>(fInstance), true);
  const Ref<IStrings> commands = Supports<IModule>(module)->GetCommandList();
  ASSERT_EQ(commands->GetCount(), 6 + 3 * kEncoderInputCount);
  EXPECT_EQ(commands->GetItem(0), "ENCODER LOCALOUTPUT ON");
  EXPECT_EQ(commands->GetItem(5), "ENCODER CONNECT/DISCONNECT");
  EXPECT_EQ(commands->GetItem(6), "ENCODER INPUT PLAYER ON");
  EXPECT_EQ(commands->GetItem(29), "ENCODER INPUT AUX ON/OFF");
  for (const char* id : {"Encoder_MasterPreDSP", "Encoder_Master"})
    EXPECT_TRUE(fInstance->GetRecordDevices()->FindByID(QString::fromLatin1(id))) << id;
  Supports<IModule>(module)->Finalize();
  EXPECT_FALSE(fInstance->GetPlaybackDevices()->FindByID("Encoder"));
  EXPECT_FALSE(fInstance->GetRecordDevices()->FindByID("Encoder_Master"));
  EXPECT_FALSE(module->GetEncoder());
}

// A connection that starts while nothing is routed to the encoder says what to set; a station that
// routes the players' default output into the encoder is not told.
TEST_F(EncoderModule, StartingWithNothingFeedingTheEncoderWarnsWhatToSet) {
  const auto warnings = [this] { return LogLines().filter("Nothing feeds the encoder: Test").size(); };
  const Ref<TTestEncoderConnection> connection = MakeRef<TTestEncoderConnection>(Ref<IInstanceData>(fInstance));
  connection->SetCustomCaption("Test");
  const Ref<IAudioDeviceConfig> config = fInstance->GetDeviceConfig();
  struct TCase {
    const char* Default;  // the station's assignment, empty for none
    int Warnings;         // counted since the start
  };
  for (const TCase& test : {TCase{"", 1}, TCase{"NOAUDIO", 2}, TCase{"Encoder", 2}}) {
    SCOPED_TRACE(test.Default);
    auto assignment = MakeRef<TStringsAdapter>();
    if (*test.Default) assignment->SetValue("Default", QString::fromLatin1(test.Default));
    config->SetAssignment(adtPlayback, assignment);
    connection->SetActive(true);
    EXPECT_EQ(warnings(), test.Warnings) << qPrintable(LogLines().join('\n'));
    connection->SetActive(false);
  }
}

// The encoder as a station runs it, on the wall clock.
class EncoderWallClock : public TEncoderTest {
protected:
  void ConfigureInstance(IConfiguration& ioConfig) override {
    ioConfig.WriteString(QStringLiteral("bass"), QStringLiteral("NoAudio"), QStringLiteral("VirtualClock"),
                         QStringLiteral("off"));
  }
};

// An idle encoder keeps no output running: the no-audio output pulls its chain only while something
// takes its audio (the station's routing into it, a source on one of its inputs, a reader of a tap)
// and stops with the last of them.
TEST_F(EncoderWallClock, AnIdleEncoderKeepsNoOutputRunning) {
  EXPECT_FALSE(fNoAudio->IsRunning());
  AssignDevices(adtPlayback, {{"Default", "Encoder"}});
  EXPECT_TRUE(fNoAudio->IsRunning());
  AssignDevices(adtPlayback, {});
  EXPECT_FALSE(fNoAudio->IsRunning());
  Ref<IAudioSource> source = BuildSource(NewItem(60.0), IndexWavPath(kRate, 60.0), QStringLiteral("Encoder"));
  EXPECT_TRUE(fNoAudio->IsRunning());
  source = nullptr;
  EXPECT_FALSE(fNoAudio->IsRunning());
  const Ref<IBassRecordDevice> master =
      Supports<IBassRecordDevice>(fInstance->GetRecordDevices()->FindByID(QStringLiteral("Encoder_Master")));
  ASSERT_TRUE(master);
  const TAudioHandle reader = master->CreateClientStream(asfDecode | asfFloat);
  EXPECT_TRUE(fNoAudio->IsRunning());
  master->FreeClientStream(reader);
  EXPECT_FALSE(fNoAudio->IsRunning());
}
