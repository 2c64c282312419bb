#include "TPlayoutTest.h"

#include "modules/Audio/TBassMixerPlaybackDevice.h"
#include "modules/Playout/TOrdinaryPlayerControl.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "platform/audio/AudioLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

void CaptureSecondOutput(TAudioHandle, TAudioHandle, float* ioFrames, int iFrames, int iChannels,
                         void* iUser) {
  auto& capture = *static_cast<TRenderCapture*>(iUser);
  const std::size_t count =
      std::min(std::size_t(iFrames) * std::size_t(iChannels), capture.Frames.size() - capture.Used);
  std::memcpy(capture.Frames.data() + capture.Used, ioFrames, count * sizeof(float));
  capture.Used += count;
}

bool SoundIn(const TRenderCapture& iCapture, std::int64_t iFrom) {
  for (std::int64_t frame = iFrom; frame < iCapture.FrameCount(); ++frame)
    if (iCapture.Left(frame) != 0.0f) return true;
  return false;
}

}  // namespace

// Players on two no-audio outputs: "NOAUDIO" and a second one, "SECOND", each with its capture.
class PlayerDevices : public TPlayoutTest {
protected:
  void SetUp() override {
    TPlayoutTest::SetUp();
    const Ref<IInstanceData> instance(fInstance);
    fSecondMixer = MakeRef<TBassNoAudioMixer>(instance, 100, 500, napVirtualClock);
    fSecondDevice = MakeRef<TBassMixerPlaybackDevice>(instance, Ref<IBassMixerProvider>(fSecondMixer), 0, 0,
                                                      2, 1, QStringLiteral("TEST"), QStringLiteral("SECOND"),
                                                      QStringLiteral("Second"), QString());
    fInstance->GetPlaybackDevices()->Add(Ref<IInterface>(Ref<IPlaybackDevice>(fSecondDevice)));
    fConfig = fInstance->GetDeviceConfig();
    fConfig->UpdateDevices();
    fConfig->SetSingleAssignment(adtPlayback, QStringLiteral("Default"), kNoAudioDeviceID);
    fSecondCapture.Frames.assign(std::size_t(kRate) * 2 * 20, 0.0f);
    fSecondDSP =
        AudioChannelSetDSP(fSecondMixer->MixerChannel(), CaptureSecondOutput, &fSecondCapture, -1000);
  }
  void TearDown() override {
    if (fPlayer) fPlayer->Free();
    EXPECT_TRUE(WaitUntilMessagesIdle());
    AudioChannelRemoveDSP(fSecondMixer->MixerChannel(), fSecondDSP);
    fInstance->GetPlaybackDevices()->DeleteByDeviceClass(QStringLiteral("TEST"));
    fSecondDevice = nullptr;
    fSecondMixer = nullptr;
    TPlayoutTest::TearDown();
  }

  // Both outputs render iMilliseconds of the clock.
  void PlayBoth(int iMilliseconds) {
    for (int done = 0; done < iMilliseconds; done += 10) {
      fClock.Advance(10);
      fNoAudio->Pump();
      fSecondMixer->Pump();
    }
    AudioSyncPumpDrain();
    EXPECT_TRUE(WaitUntilMessagesIdle());
  }
  // Which outputs have sound from the marks on.
  std::pair<bool, bool> Heard(std::int64_t iFirstFrom, std::int64_t iSecondFrom) {
    return {SoundIn(fCapture, iFirstFrom), SoundIn(fSecondCapture, iSecondFrom)};
  }

  // Whether something holds the device open (its meter exists only then).
  bool SecondIsOpen() { return fSecondDevice->GetPlaybackLevelInfo(0) != nullptr; }
  QStringList PlaysOnLines() { return LogLines().filter(QStringLiteral("plays on")); }

  TOrdinaryPlayerControl& NewPlayer() {
    fPlayer = MakeRef<TOrdinaryPlayerControl>(Ref<IInstanceData>(fInstance), 0, 0, Ref<IMutex>()).Get();
    return *fPlayer;
  }

  Ref<TBassNoAudioMixer> fSecondMixer;
  Ref<TBassMixerPlaybackDevice> fSecondDevice;
  Ref<IAudioDeviceConfig> fConfig;
  TRenderCapture fSecondCapture;
  TAudioHandle fSecondDSP = 0;
  TOrdinaryPlayerControl* fPlayer = nullptr;
};

TEST_F(PlayerDevices, AnotherAssignmentMovesTheLoadedSourceWithoutReloading) {
  TOrdinaryPlayerControl& player = NewPlayer();
  player.DoOpen(FileItem(3), nullptr, false);
  const Ref<IAudioSource> source = player.GetSource();
  player.DoStart();
  PlayBoth(100);
  EXPECT_EQ(Heard(0, 0), std::make_pair(true, false));
  fConfig->SetSingleAssignment(adtPlayback, QStringLiteral("Player0_0"), QStringLiteral("SECOND"));
  ASSERT_TRUE(WaitUntilMessagesIdle());
  const std::int64_t first = fCapture.FrameCount();
  const std::int64_t second = fSecondCapture.FrameCount();
  PlayBoth(100);
  EXPECT_EQ(Heard(first, second), std::make_pair(false, true));
  EXPECT_TRUE(player.GetSource() == source);
  EXPECT_EQ(player.GetState(), psPlaying);
}

// With poPFLOutputPlayback the PFL of a resting player is made on the player's own device, that of a
// playing one on its PFL device; without it, always on the PFL device.
TEST_F(PlayerDevices, ThePFLDeviceByOptionAndState) {
  fConfig->SetSingleAssignment(adtPlayback, QStringLiteral("Player0_0_PFL"), QStringLiteral("SECOND"));
  struct TCase {
    bool OutputPlayback;
    bool Playing;
    bool OnFirst;
  };
  for (const TCase& c : {TCase{true, false, true}, TCase{true, true, false}, TCase{false, false, false}}) {
    SCOPED_TRACE(testing::Message() << "output playback " << c.OutputPlayback << ", playing " << c.Playing);
    TOrdinaryPlayerControl& player = NewPlayer();
    TPlayerControlOptions options = player.GetOptions() + TPlayerControlOptions{poIndependentPFL};
    if (c.OutputPlayback) options.Include(poPFLOutputPlayback);
    player.SetOptions(options);
    player.DoOpen(FileItem(3), nullptr, false);
    if (c.Playing) {
      // The PFL control is made while the player plays; the player pauses before PFL goes on, so
      // that only the PFL is heard.
      player.DoStart();
      PlayBoth(20);
      player.GetPFLSourceControl();
      player.DoPause();
      PlayBoth(20);
    }
    const std::int64_t first = fCapture.FrameCount();
    const std::int64_t second = fSecondCapture.FrameCount();
    player.DoSetPFL(true);
    PlayBoth(100);
    EXPECT_EQ(Heard(first, second), std::make_pair(c.OnFirst, !c.OnFirst));
    fPlayer->Free();
    fPlayer = nullptr;
    PlayBoth(20);
  }
}

// The player's region slots beyond the active regions resolve to the list's default device ("SECOND"
// here), yet nothing can play there: the player opens only its own device and names it once.
TEST_F(PlayerDevices, SlotsOfInactiveRegionsOpenNothing) {
  NewPlayer();
  EXPECT_FALSE(SecondIsOpen());
  EXPECT_EQ(PlaysOnLines().join(u'\n').toStdString(), "Info:Player0_0 plays on No audio output");
}

class PlayerRegionDevices : public PlayerDevices {
protected:
  QByteArray InstanceSettings() const override { return "[Regions]\r\nActiveCount=1\r\n"; }
};

// An active region's slot is one the player may play on: its device is held open beside the base's.
TEST_F(PlayerRegionDevices, AnActiveRegionsDeviceIsOpenedBesideTheBase) {
  fConfig->SetSingleAssignment(adtPlayback, QStringLiteral("Player0_0_Region1"), QStringLiteral("SECOND"));
  NewPlayer();
  EXPECT_TRUE(SecondIsOpen());
  EXPECT_EQ(PlaysOnLines().join(u'\n').toStdString(), "Info:Player0_0 plays on No audio output, Second");
}
