#include "TEncoderTest.h"

#include "modules/Audio/IBassDSPPluginList.h"
#include "modules/Audio/TLeftChannelOnlyDSPPlugin.h"
#include "support/AudioFixtures.h"
#include "Classes/Base/Levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// The left sample of frame n of interleaved frames of iChannels.
float Sample(const std::vector<float>& iFrames, int iChannels, std::size_t iFrame, int iChannel = 0) {
  return iFrames[iFrame * std::size_t(iChannels) + std::size_t(iChannel)];
}

std::size_t FrameCount(const std::vector<float>& iFrames, int iChannels) {
  return iFrames.size() / std::size_t(iChannels);
}

}  // namespace

using EncoderGraph = TEncoderTest;

// A player's audio passes the whole chain (its input, the four taps) and the master tap's record
// device gives it back frame for frame, from the first frame the output mixed with it on.
TEST_F(EncoderGraph, AToneIntoTheEncoderArrivesOnItsMasterSampleExactly) {
  const TAudioHandle master = Record(QStringLiteral("Encoder_Master"));
  const Ref<IAudioSource> source = BuildSource(NewItem(2.0), IndexWavPath(kRate, 2.0), QStringLiteral("Encoder"));
  source->Start();
  Play(500);
  const std::vector<float> recorded = TakeRecorded(master);
  const std::size_t frames = FrameCount(recorded, 2);
  ASSERT_GE(frames, std::size_t(kRate / 2));
  // The graph's delay: none, every tap is pulled in the block the output mixes.
  EXPECT_EQ(IndexFrame(Sample(recorded, 2, 0)), 0);
  int wrong = 0;
  for (std::size_t frame = 0; frame < frames; ++frame)
    if (Sample(recorded, 2, frame) != IndexSample(std::int64_t(frame)) ||
        Sample(recorded, 2, frame, 1) != -IndexSample(std::int64_t(frame)))
      ++wrong;
  EXPECT_EQ(wrong, 0);
  source->Stop();
}

// The local output plays the tap the options choose; the master's plug-in (left channel only)
// shows which. A switched-off output stays silent when the options give it a new channel.
TEST_F(EncoderGraph, TheLocalOutputPlaysTheTapTheOptionsChoose) {
  const Ref<IBassDSPPluginList> plugins = fEncoder->GetDSPPlugins(dspMaster);
  plugins->SetActive(true);
  plugins->Add(Ref<IInterface>(Ref<IBassDSPPlugin>(MakeRef<TLeftChannelOnlyDSPPlugin>(Ref<IInstanceData>(fInstance)))));
  const Ref<IAudioSource> source = BuildSource(NewItem(4.0), IndexWavPath(kRate, 4.0), QStringLiteral("Encoder"));
  source->Start();
  enum TExpected { ePostDSP, ePreDSP, eSilent };
  struct TCase {
    TEncoderOptions Options;
    bool Enabled;
    TExpected Expected;
  };
  for (const TCase& c : std::vector<TCase>{{{}, true, ePostDSP},
                                           {{eoPreDSPPlayback}, true, ePreDSP},
                                           {{eoNoMicPlayback, eoPreDSPPlayback}, true, ePreDSP},
                                           {{eoNoMicPlayback}, true, ePreDSP},
                                           {{}, false, eSilent},
                                           {{eoPreDSPPlayback}, false, eSilent},
                                           {{eoPreDSPPlayback}, true, ePreDSP}}) {
    SCOPED_TRACE(c.Options.Bits() * 10 + int(c.Enabled));
    fEncoder->SetLocalOutputEnabled(c.Enabled);
    fEncoder->SetOptions(c.Options);
    fCapture.Used = 0;
    Play(100);
    ASSERT_GT(fCapture.FrameCount(), 0);
    const std::int64_t last = fCapture.FrameCount() - 1;
    switch (c.Expected) {
      case ePostDSP:
        EXPECT_GT(fCapture.Left(last), 0.0f);
        EXPECT_EQ(fCapture.Right(last), fCapture.Left(last));
        break;
      case ePreDSP:
        EXPECT_GT(fCapture.Left(last), 0.0f);
        EXPECT_EQ(fCapture.Right(last), -fCapture.Left(last));
        break;
      case eSilent:
        for (std::int64_t frame = 0; frame <= last; ++frame) ASSERT_EQ(fCapture.Left(frame), 0.0f) << frame;
        break;
    }
  }
  source->Stop();
}

// The microphone ducks the players to the duck level in a straight line over the duck time, and
// lets them back up the same way.
TEST_F(EncoderGraph, TheMicrophoneDucksThePlayers) {
  fEncoder->SetOptions({eoDuckPlayerVolumeMic});
  const float duck = DecibelToLinear(-12.0f);
  const TAudioHandle master = Record(QStringLiteral("Encoder_Master"));
  const Ref<IAudioSource> player =
      BuildSource(NewItem(3.0), ConstantWav(QStringLiteral("half.wav"), {0.5f, 0.5f}, 3.0), QStringLiteral("Encoder"));
  player->Start();
  Play(100);
  EXPECT_EQ(TakeRecorded(master).back(), 0.5f);
  struct TCase {
    QString Command;
    float From, To;
  };
  for (const TCase& c : std::vector<TCase>{{"ENCODER INPUT MIC ON", 1.0f, duck}, {"ENCODER INPUT MIC OFF", duck, 1.0f}}) {
    SCOPED_TRACE(c.Command.toStdString());
    Execute(c.Command);
    Play(300);
    const std::vector<float> recorded = TakeRecorded(master);
    ASSERT_GE(FrameCount(recorded, 2), std::size_t(kRate * 3 / 10));
    EXPECT_NEAR(Sample(recorded, 2, 0), 0.5f * c.From, 0.5f * std::fabs(c.To - c.From) / 100);
    EXPECT_NEAR(Sample(recorded, 2, kRate / 10), 0.5f * (c.From + c.To) / 2, 0.01f);
    EXPECT_NEAR(Sample(recorded, 2, kRate / 5 + 10), 0.5f * c.To, 1e-6f);
    EXPECT_NEAR(recorded.back(), 0.5f * c.To, 1e-6f);
  }
  player->Stop();
}

// While a high-priority source plays, everything but the high-priority input fades out over the
// fade time, and back in once it stops.
TEST_F(EncoderGraph, AHighPrioritySourceFadesTheRestOutAndIn) {
  const TAudioHandle master = Record(QStringLiteral("Encoder_Master"));
  const Ref<IAudioSource> player = BuildSource(
      NewItem(3.0), ConstantWav(QStringLiteral("quarter.wav"), {0.25f, 0.25f}, 3.0), QStringLiteral("Encoder"));
  const Ref<IAudioSource> urgent = BuildSource(NewItem(3.0), ConstantWav(QStringLiteral("half.wav"), {0.5f, 0.5f}, 3.0),
                                               QStringLiteral("Encoder_HighPriority"));
  player->Start();
  Play(100);
  EXPECT_EQ(TakeRecorded(master).back(), 0.25f);
  urgent->Start();
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_TRUE(fEncoder->IsMixerMuted(eiPlayer));
  EXPECT_FALSE(fEncoder->IsMixerMuted(eiHighPriority));
  Play(300);
  std::vector<float> recorded = TakeRecorded(master);
  EXPECT_NEAR(Sample(recorded, 2, 0), 0.75f, 0.001f);
  EXPECT_NEAR(Sample(recorded, 2, kRate / 10), 0.5f + 0.125f, 0.01f);
  EXPECT_EQ(Sample(recorded, 2, kRate / 5 + 10), 0.5f);
  urgent->Stop();
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_FALSE(fEncoder->IsMixerMuted(eiPlayer));
  Play(300);
  recorded = TakeRecorded(master);
  EXPECT_NEAR(Sample(recorded, 2, kRate / 10), 0.125f, 0.01f);
  EXPECT_EQ(recorded.back(), 0.25f);
  player->Stop();
}

// Silence counts from the encoder's start until a block peaks above the silence level; a peak
// exactly at the level is silence too.
TEST_F(EncoderGraph, OnlyABlockAboveTheSilenceLevelEndsTheSilence) {
  const float threshold = DecibelToLinear(-12.0f);
  Play(1000);
  EXPECT_NEAR(fEncoder->GetSilenceDuration(), 1.0, 0.001);
  const Ref<IAudioSource> atLevel = BuildSource(
      NewItem(1.0), ConstantWav(QStringLiteral("level.wav"), {threshold, -threshold}, 1.0), QStringLiteral("Encoder"));
  atLevel->Start();
  Play(500);
  EXPECT_NEAR(fEncoder->GetSilenceDuration(), 1.5, 0.001);
  atLevel->Stop();
  const float louder = std::nextafter(threshold, 1.0f);
  const Ref<IAudioSource> loud = BuildSource(
      NewItem(1.0), ConstantWav(QStringLiteral("loud.wav"), {0.0f, louder}, 1.0), QStringLiteral("Encoder"));
  loud->Start();
  Play(100);
  EXPECT_LT(fEncoder->GetSilenceDuration(), 0.011);
  loud->Stop();
  Play(300);
  EXPECT_NEAR(fEncoder->GetSilenceDuration(), 0.3, 0.011);
}

// While the station routes nothing into the encoder, the encoder carries a copy of what plays on the
// players' default output; it stops copying once the station routes the players or a live input
// into it, and never copies the device its own local output plays on (the copy would carry the
// encoder's output back into it).
TEST_F(EncoderGraph, ItCarriesACopyOfTheProgrammeUnlessTheStationRoutesIntoIt) {
  AddSecondOutput(QStringLiteral("Programme"));
  const Ref<IAudioSource> source =
      BuildSource(NewItem(60.0), ConstantWav("programme.wav", {0.25f, -0.5f}, 60.0), QStringLiteral("Programme"));
  source->Start();
  const TAudioHandle master = Record(QStringLiteral("Encoder_Master"));
  struct TCase {
    std::vector<std::pair<const char*, const char*>> Playback, Recording;
    bool Copied;
  };
  // Nothing assigned: the default output is the sound card, not the no-audio output.
  int index = 0;
  for (const TCase& test : std::vector<TCase>{{{}, {}, true},
                                              {{{"Default", "NOAUDIO"}}, {}, false},
                                              {{{"Default", "Programme"}, {"Encoder", "Programme"}}, {}, false},
                                              {{{"Default", "Encoder"}}, {}, false},
                                              {{{"Default", "Programme"}}, {{"Encoder_Mic", "NOAUDIO"}}, true},
                                              {{{"Default", "Programme"}}, {}, true}}) {
    SCOPED_TRACE(index++);
    AssignDevices(adtPlayback, test.Playback);
    AssignDevices(adtRecording, test.Recording);
    // Past the copy's cushion and what the master's ring keeps of the case before.
    Play(2500);
    const std::vector<float> recorded = TakeRecorded(master);
    ASSERT_GE(FrameCount(recorded, 2), std::size_t(kRate / 2));
    const std::size_t last = FrameCount(recorded, 2) - 1;
    EXPECT_EQ(Sample(recorded, 2, last), test.Copied ? 0.25f : 0.0f);
    EXPECT_EQ(Sample(recorded, 2, last, 1), test.Copied ? -0.5f : 0.0f);
  }
  source->Stop();
}
