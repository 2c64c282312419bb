/*
 * Checks the audio effects in two ways. The fixture opens a decode channel on a generated WAV
 * file, hangs effects and recording callbacks on it, and pulls blocks through it to see defaults,
 * parameter checks and the order of the stages. The table-driven tests need no channel: they
 * create an effect directly, configure it, feed it a computed stereo signal in blocks and compare
 * one frame with a value worked out by hand.
 */
#include "AudioTestHelpers.h"

#include "platform/audio/TAudioEffectFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

namespace {

constexpr int kEffectRate = 44100;

// Amplitude ratio, 20 dB per factor of ten: -15 dB gives about 0.178 and -0.5 dB about 0.944.
float DecibelsToLinear(double iDB) { return static_cast<float>(std::pow(10.0, iDB / 20.0)); }

class AudioEffectTest : public ::testing::Test {
protected:
  void SetUp() override {
    fChannel = AudioStreamCreateFile(AudioFixturePath(WavFixture(1.0)), asfDecode);
    // A fatal failure here makes googletest skip the test body, so the tests can rely on a valid
    // handle.
    ASSERT_NE(fChannel, 0u);
  }
  void TearDown() override { AudioStreamFree(fChannel); }
  TAudioHandle fChannel = 0;
};

// A new effect starts with the values its plug-in sends first: volume 0 dB; AGC -0.5 dB target,
// -30 dB quiet level, rate 0.01, gain 0 dB, 0.35 s delay; compressor -15 dB, 10 ms, 50 ms;
// advanced compressor 0 dB, -15 dB, 3:1, 10 ms, 50 ms; echo dry 0, wet 1, no feedback, 2 s, not
// linked; all channels wherever a record has a channel selector.
TEST_F(AudioEffectTest, NewEffectsHoldTheirDefaults) {
  const TAudioHandle volume = AudioChannelSetFX(fChannel, afxVolume, 0);
  // The record starts with values that are not the defaults, so the checks pass only if the call
  // really wrote them. The records below plant a 7 in one field for the same reason.
  TAudioFXVolume v{7, 7.0f};
  ASSERT_TRUE(AudioFXGetParameters(volume, &v));
  EXPECT_EQ(v.Channel, 0);
  EXPECT_EQ(v.Volume, 1.0f);

  TAudioFXDamp d{};
  d.Rate = 7;
  ASSERT_TRUE(AudioFXGetParameters(AudioChannelSetFX(fChannel, afxDamp, 0), &d));
  EXPECT_FLOAT_EQ(d.Target, DecibelsToLinear(-0.5));
  EXPECT_FLOAT_EQ(d.Quiet, DecibelsToLinear(-30));
  EXPECT_FLOAT_EQ(d.Rate, 0.01f);
  EXPECT_FLOAT_EQ(d.Gain, 1.0f);
  EXPECT_FLOAT_EQ(d.Delay, 0.35f);
  EXPECT_EQ(d.Channel, kAudioFXAllChannels);

  TAudioFXCompressor c{};
  c.AttackMs = 7;
  ASSERT_TRUE(AudioFXGetParameters(AudioChannelSetFX(fChannel, afxCompressor, 0), &c));
  EXPECT_FLOAT_EQ(c.Threshold, DecibelsToLinear(-15));
  EXPECT_FLOAT_EQ(c.AttackMs, 10.0f);
  EXPECT_FLOAT_EQ(c.ReleaseMs, 50.0f);
  EXPECT_EQ(c.Channel, kAudioFXAllChannels);

  TAudioFXCompressor2 c2{};
  c2.Ratio = 7;
  ASSERT_TRUE(AudioFXGetParameters(AudioChannelSetFX(fChannel, afxCompressor2, 0), &c2));
  EXPECT_EQ(c2.GainDB, 0.0f);
  EXPECT_EQ(c2.ThresholdDB, -15.0f);
  EXPECT_EQ(c2.Ratio, 3.0f);
  EXPECT_EQ(c2.AttackMs, 10.0f);
  EXPECT_EQ(c2.ReleaseMs, 50.0f);
  EXPECT_EQ(c2.Channel, kAudioFXAllChannels);

  TAudioFXEcho4 e{};
  e.WetMix = 7;
  ASSERT_TRUE(AudioFXGetParameters(AudioChannelSetFX(fChannel, afxEcho4, 0), &e));
  EXPECT_EQ(e.DryMix, 0.0f);
  EXPECT_EQ(e.WetMix, 1.0f);
  EXPECT_EQ(e.Feedback, 0.0f);
  EXPECT_EQ(e.DelaySeconds, 2.0f);
  EXPECT_FALSE(e.Stereo);
  EXPECT_EQ(e.Channel, kAudioFXAllChannels);

  // The mix effect starts as the identity over all 30 channels.
  TAudioFXMix m{};
  ASSERT_TRUE(AudioFXGetParameters(AudioChannelSetFX(fChannel, afxMix, 0), &m));
  // Each entry is a bit mask of source channels, so the identity has just bit i set in entry i.
  for (int i = 0; i < kAudioFXMaxMixChannels; ++i) EXPECT_EQ(m.Sources[i], 1u << i) << i;

  // An unknown type yields handle 0 and its own error code, distinct from the one for bad
  // parameters.
  EXPECT_EQ(AudioChannelSetFX(fChannel, static_cast<TAudioFXType>(0x10099), 0), 0u);
  EXPECT_EQ(AudioErrorGetCode(), aeIllType);
}

TEST_F(AudioEffectTest, RejectsParametersOutsideTheirRanges) {
  const TAudioHandle echo = AudioChannelSetFX(fChannel, afxEcho4, 0);
  TAudioFXEcho4 e;
  e.DelaySeconds = 61;
  EXPECT_FALSE(AudioFXSetParameters(echo, &e));
  EXPECT_EQ(AudioErrorGetCode(), aeIllParam);
  TAudioFXCompressor2 c2;
  c2.Ratio = 0.5f;
  EXPECT_FALSE(AudioFXSetParameters(AudioChannelSetFX(fChannel, afxCompressor2, 0), &c2));
  EXPECT_EQ(AudioErrorGetCode(), aeIllParam);
  TAudioFXVolumeEnvelope envelope;
  envelope.NodeCount = 2;
  // The second node lies earlier than the first, 0.5 after 1.0, and node times may not run
  // backwards.
  envelope.Nodes[0] = {1.0, 1.0f};
  envelope.Nodes[1] = {0.5, 1.0f};
  EXPECT_FALSE(AudioFXSetParameters(AudioChannelSetFX(fChannel, afxVolumeEnvelope, 0), &envelope));
  EXPECT_EQ(AudioErrorGetCode(), aeIllParam);
  // A handle that names no effect is reported as a handle error, although the record passed is of
  // a real type.
  EXPECT_FALSE(AudioFXGetParameters(0x12345678u, &e));
  EXPECT_EQ(AudioErrorGetCode(), aeHandle);
}

// Stages run highest priority first, equal priorities in the order they were added; a new
// priority moves a stage at once.
struct TOrderRecord {
  std::vector<int> Calls;
};
// The id is a template argument, so each stage is a distinct plain function while the user pointer
// stays free for the shared record.
template <int kId>
void OrderRecordingDSP(TAudioHandle, TAudioHandle, float*, int, int, void* iUser) {
  static_cast<TOrderRecord*>(iUser)->Calls.push_back(kId);
}

TEST_F(AudioEffectTest, ChainRunsInPriorityOrder) {
  // The stages keep the address of this record, so it has to outlive every pull below.
  TOrderRecord record;
  AudioChannelSetDSP(fChannel, OrderRecordingDSP<1>, &record, 1);
  const TAudioHandle five = AudioChannelSetDSP(fChannel, OrderRecordingDSP<5>, &record, 5);
  AudioChannelSetDSP(fChannel, OrderRecordingDSP<3>, &record, 3);
  // Shares priority 3 with the stage before it, which makes the order of adding decide between ids
  // 3 and 4.
  AudioChannelSetDSP(fChannel, OrderRecordingDSP<4>, &record, 3);
  float block[2 * 64];
  // The size is in bytes: 64 stereo float frames are 512. The expected lists hold one entry per
  // stage, so the block must reach each stage in a single call.
  ASSERT_EQ(AudioChannelGetData(fChannel, block, sizeof block), static_cast<int>(sizeof block));
  EXPECT_EQ(record.Calls, (std::vector<int>{5, 3, 4, 1}));

  record.Calls.clear();
  // Priority 0 is below the 1 of the first stage, so id 5 goes from first to last.
  ASSERT_TRUE(AudioFXSetPriority(five, 0));
  ASSERT_TRUE(AudioChannelGetData(fChannel, block, sizeof block) > 0);
  EXPECT_EQ(record.Calls, (std::vector<int>{3, 4, 1, 5}));

  record.Calls.clear();
  ASSERT_TRUE(AudioChannelRemoveDSP(fChannel, five));
  ASSERT_TRUE(AudioChannelGetData(fChannel, block, sizeof block) > 0);
  EXPECT_EQ(record.Calls, (std::vector<int>{3, 4, 1}));
  // Removing the stage ended its handle, so a second removal fails.
  EXPECT_FALSE(AudioChannelRemoveDSP(fChannel, five));
  EXPECT_EQ(AudioErrorGetCode(), aeHandle);
}

// An effect ahead of a DSP changes what the DSP sees; behind it, it does not.
struct TPeakRecord {
  float Peak = 0;
};
void PeakRecordingDSP(TAudioHandle, TAudioHandle, float* iFrames, int iCount, int iChannels, void* iUser) {
  auto* record = static_cast<TPeakRecord*>(iUser);
  // The samples are interleaved, hence frames times channels. The peak only grows from call to
  // call, so a test resets it between measurements.
  for (int i = 0; i < iCount * iChannels; ++i) record->Peak = std::max(record->Peak, std::abs(iFrames[i]));
}

TEST_F(AudioEffectTest, EffectsAndDSPsShareOneOrder) {
  TPeakRecord seen;
  AudioChannelSetDSP(fChannel, PeakRecordingDSP, &seen, 5);
  const TAudioHandle volume = AudioChannelSetFX(fChannel, afxVolume, 10);
  // Channel 0 applies the gain of 0.25 to all channels.
  const TAudioFXVolume half{0, 0.25f};
  ASSERT_TRUE(AudioFXSetParameters(volume, &half));
  std::vector<float> block(2 * 4410);
  ASSERT_GT(AudioChannelGetData(fChannel, block.data(), static_cast<std::uint32_t>(block.size() * 4)), 0);
  // At priority 10 the volume runs before the recorder at 5, so this peak is already scaled.
  const float quarter = seen.Peak;
  seen.Peak = 0;
  ASSERT_TRUE(AudioFXSetPriority(volume, 0));
  ASSERT_GT(AudioChannelGetData(fChannel, block.data(), static_cast<std::uint32_t>(block.size() * 4)), 0);
  // Now the recorder runs first and sees the full level, four times the earlier peak, while the
  // block handed out is still scaled. Comparing the two pulls relies on the signal peaking equally
  // in both.
  EXPECT_NEAR(quarter * 4, seen.Peak, 1e-3);
  float outPeak = 0;
  for (float sample : block) outPeak = std::max(outPeak, std::abs(sample));
  EXPECT_NEAR(outPeak, quarter, 1e-3);
}

// Each effect on a known signal, straight through its processing: a constant or an impulse per
// channel, the effect's parameters, and the frame and value expected on each channel.
struct TEffectCase {
  const char* Name;
  TAudioFXType Type;
  std::function<void(Ref<TAudioDSP>&)> Configure;
  std::function<float(int iFrame, int iChannel)> Input;
  int Frames;
  // Counted from 0 and must be below Frames, since it indexes the processed buffer.
  int CheckFrame;
  float Left;
  float Right;
  float Tolerance;
};

// Builds a Configure step that reads the effect's current parameters, changes some and writes them
// back, so a case names only what differs from the defaults. TParams must be given explicitly
// because the cases pass generic lambdas. A failed assertion leaves only the lambda, not the test
// that calls it.
template <class TParams>
std::function<void(Ref<TAudioDSP>&)> With(std::function<void(TParams&)> iChange) {
  return [iChange](Ref<TAudioDSP>& ioEffect) {
    TParams parameters;
    ASSERT_TRUE(ioEffect->GetParameters(&parameters));
    iChange(parameters);
    ASSERT_TRUE(ioEffect->SetParameters(&parameters));
  };
}

// The channels differ in level, and in the impulse also in sign, so a swap or a mix-up between
// them shows in the result.
float Constant(int, int iChannel) { return iChannel == 0 ? 1.0f : 0.5f; }
float Impulse(int iFrame, int iChannel) { return iFrame == 0 ? (iChannel == 0 ? 1.0f : -0.5f) : 0.0f; }

// Times become frames at 44100 Hz: a 0.01 s delay is 441 frames, so the impulse returns at frame
// 441 and, with feedback 0.5, at half size at 882. With Stereo set the feedback crosses over: the
// right -0.5 comes back on the left as -0.25. An envelope rising from 0 to 1 over the same 441
// frames has reached 220/441 at frame 220, and after its last node the gain holds.
std::vector<TEffectCase> EffectCases() {
  // Volume channels count from 1, so 2 is the right one, while mix sources are bit masks: 2 picks
  // the right channel, 3 sums both to 1.5 and 0 gives silence. In the damp and compressor cases
  // the right channel stays at half the left, because one gain, driven by the louder channel,
  // applies to both. The compressors are checked at frame 44000, long after their 10 ms attack has
  // settled.
  return {
      {"VolumeGlobal", afxVolume, With<TAudioFXVolume>([](auto& p) { p.Volume = 0.5f; }), Constant, 100, 50, 0.5f, 0.25f, 1e-6f},
      {"VolumeSecondChannel", afxVolume, With<TAudioFXVolume>([](auto& p) { p.Channel = 2; p.Volume = 0.5f; }), Constant, 100, 50, 1.0f, 0.25f, 1e-6f},
      {"MixSwap", afxMix, With<TAudioFXMix>([](auto& p) { p.Sources[0] = 2; p.Sources[1] = 1; }), Constant, 100, 50, 0.5f, 1.0f, 1e-6f},
      {"MixSum", afxMix, With<TAudioFXMix>([](auto& p) { p.Sources[0] = 3; p.Sources[1] = 0; }), Constant, 100, 50, 1.5f, 0.0f, 1e-6f},
      // 0 dBFS against -0.5 dB: the gain falls after the first 10 ms window.
      {"DampLimitsToTarget", afxDamp, With<TAudioFXDamp>([](auto&) {}), Constant, 4410, 4000, DecibelsToLinear(-0.5), DecibelsToLinear(-0.5) / 2, 1e-5f},
      {"DampFirstWindowUntouched", afxDamp, With<TAudioFXDamp>([](auto&) {}), Constant, 441, 440, 1.0f, 0.5f, 1e-6f},
      // 15 dB over the threshold at 4:1 leaves 3.75 dB over: -11.25 dB.
      {"Compressor", afxCompressor, With<TAudioFXCompressor>([](auto&) {}), Constant, 44100, 44000, DecibelsToLinear(-11.25), DecibelsToLinear(-11.25) / 2, 1e-3f},
      // 15 dB over at 3:1 is -10 dB, plus 6 dB of make-up gain.
      {"Compressor2", afxCompressor2, With<TAudioFXCompressor2>([](auto& p) { p.GainDB = 6; }), Constant, 44100, 44000, DecibelsToLinear(-4), DecibelsToLinear(-4) / 2, 1e-3f},
      {"Compressor2BelowThreshold", afxCompressor2, With<TAudioFXCompressor2>([](auto& p) { p.ThresholdDB = 0; }), Constant, 4410, 4000, 1.0f, 0.5f, 1e-6f},
      {"EchoDelayLine", afxEcho4, With<TAudioFXEcho4>([](auto& p) { p.DelaySeconds = 0.01f; }), Impulse, 1000, 441, 1.0f, -0.5f, 0.0f},
      {"EchoDryPasses", afxEcho4, With<TAudioFXEcho4>([](auto& p) { p.DelaySeconds = 0.01f; p.DryMix = 0.5f; }), Impulse, 1000, 0, 0.5f, -0.25f, 0.0f},
      {"EchoFeedback", afxEcho4, With<TAudioFXEcho4>([](auto& p) { p.DelaySeconds = 0.01f; p.Feedback = 0.5f; }), Impulse, 1000, 882, 0.5f, -0.25f, 1e-7f},
      {"EchoStereoFeedback", afxEcho4, With<TAudioFXEcho4>([](auto& p) { p.DelaySeconds = 0.01f; p.Feedback = 0.5f; p.Stereo = true; }), Impulse, 1000, 882, -0.25f, 0.5f, 1e-7f},
      {"EnvelopeHalfway", afxVolumeEnvelope,
       With<TAudioFXVolumeEnvelope>([](auto& p) { p.NodeCount = 2; p.Nodes[0] = {0.0, 0.0f}; p.Nodes[1] = {0.01, 1.0f}; }),
       Constant, 1000, 220, 220.0f / 441, 110.0f / 441, 1e-5f},
      {"EnvelopeAfterLastNode", afxVolumeEnvelope,
       With<TAudioFXVolumeEnvelope>([](auto& p) { p.NodeCount = 2; p.Nodes[0] = {0.0, 0.0f}; p.Nodes[1] = {0.01, 0.5f}; }),
       Constant, 1000, 900, 0.5f, 0.25f, 1e-6f},
  };
}

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// TEffectCase; without it a failure would print raw bytes.
void PrintTo(const TEffectCase& iCase, std::ostream* oStream) {
  *oStream << iCase.Name << ": " << iCase.Left << " left and " << iCase.Right << " right at frame "
           << iCase.CheckFrame << " of " << iCase.Frames;
}

class AudioEffectOutputTest : public ::testing::TestWithParam<TEffectCase> {};

TEST_P(AudioEffectOutputTest, ProcessesAKnownSignal) {
  const TEffectCase& effectCase = GetParam();
  Ref<TAudioDSP> effect = CreateAudioEffect(effectCase.Type, kEffectRate, 2);
  ASSERT_TRUE(effect);
  effectCase.Configure(effect);
  std::vector<float> frames(static_cast<std::size_t>(effectCase.Frames) * 2);
  for (int i = 0; i < effectCase.Frames; ++i)
    for (int c = 0; c < 2; ++c) frames[i * 2 + c] = effectCase.Input(i, c);
  // In odd blocks, as a channel delivers them: state carries across blocks.
  for (int at = 0; at < effectCase.Frames; at += 333) {
    const int count = std::min(333, effectCase.Frames - at);
    // Processes in place, so the buffer holds the output afterwards; the block's first frame goes
    // along as its position.
    effect->Process(frames.data() + at * 2, count, 2, at, kEffectRate);
  }
  EXPECT_NEAR(frames[effectCase.CheckFrame * 2], effectCase.Left, effectCase.Tolerance);
  EXPECT_NEAR(frames[effectCase.CheckFrame * 2 + 1], effectCase.Right, effectCase.Tolerance);
}

// The case name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Effects, AudioEffectOutputTest, ::testing::ValuesIn(EffectCases()),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

} // namespace
