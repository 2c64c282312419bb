/*
 * Tests the sound processing plug-ins one by one, without a list around them. Parameter values are
 * turned into a record of cells, the record is sent to an effect installed on a channel, and the
 * tests check each stage: the cells, the record read back from the effect, and the peaks of the
 * processed tone. The tone peaks at 0.5 on the left and 0.25 on the right, which makes gains and
 * channel routings easy to tell apart. Further tests cover comparison of values, configuration,
 * failed installations and what the factory offers.
 */
#include "TDSPPluginTest.h"

#include "modules/Audio/EBassAudio.h"
#include "modules/Audio/TAdvancedCompressorDSPPlugin.h"
#include "modules/Audio/TAmplificationDSPPlugin.h"
#include "modules/Audio/TCompressorDSPPlugin.h"
#include "modules/Audio/TCustomDownmixDSPPlugin.h"
#include "modules/Audio/TDynamicAmplificationDSPPlugin.h"
#include "modules/Audio/TEchoDelayDSPPlugin.h"
#include "modules/Audio/TLeftChannelOnlyDSPPlugin.h"
#include "modules/Audio/TNormalizeDSPPlugin.h"
#include "modules/Audio/TRightChannelOnlyDSPPlugin.h"
#include "modules/Audio/TStereoToMonoDSPPlugin.h"
#include "Playlist/IAudioSource.h"
#include "Classes/Base/EIntOverflow.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Levels.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/IFactoryClass.h"
#include "platform/audio/AudioLibrary.h"

#include "support/AudioFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using TValue = TDSPParameterValue;

// Activates the plug-in by hand, which a plug-in list would otherwise do on adding it.
template <class T>
Ref<T> NewPlugin(const Ref<IInstanceData>& iInstance) {
  const Ref<T> plugin = MakeRef<T>(iInstance);
  plugin->SetActive(true);
  return plugin;
}

// Counts how often the values reach the processing.
class TCountingPlugin : public TBaseParameterizedDSPPlugin {
public:
  // The last argument is the default. A declares it as an integer and B as a currency value, so
  // that setting a double of the same size tests comparison across kinds.
  explicit TCountingPlugin(const Ref<IInstanceData>& iInstance)
      : TBaseParameterizedDSPPlugin(iInstance,
                                    {NumberParameter(QStringLiteral("A"), {}, ptLinear, 0, 10, 0),
                                     NumberParameter(QStringLiteral("B"), {}, ptDB, -10, 0, -1.5)}) {}
  int Applied = 0;

protected:
  void ApplyParameters() override { ++Applied; }
};

// Integer cells are converted too, so a channel of -1 appears as -1.0f and a mixed record fits
// into one vector. The kind of a cell is lost here and has to be checked separately.
std::vector<float> CellFloats(const TBassFXCells& iCells) {
  std::vector<float> result;
  for (const TBassFXCell& cell : iCells) result.push_back(cell.AsFloat());
  return result;
}

}  // namespace

// SetParameter leaves out values equal to the stored one, so this comparison decides whether a
// change reaches the effect.
TEST(DSPParameterValueTest, ComparesNumericallyAcrossKinds) {
  struct TCase {
    TValue A, B;
    bool Equal;
  };
  // True counts as -1, not 1. An empty value equals another empty one but not zero. 0.01 has no
  // exact binary form, yet the currency and double versions must still match.
  const TCase cases[] = {
      {TValue::Integer(3), TValue::Double(3.0), true},
      {TValue::Integer(0), TValue::Double(0.0), true},
      {TValue::Currency(-0.5), TValue::Double(-0.5), true},
      {TValue::Currency(0.01), TValue::Double(0.01), true},
      {TValue::Bool(true), TValue::Integer(-1), true},
      {TValue::Bool(false), TValue::Double(0.0), true},
      {TValue::Integer(3), TValue::Double(3.5), false},
      {TValue(), TValue(), true},
      {TValue(), TValue::Integer(0), false},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(c.A == c.B, c.Equal) << c.A.ToText().toStdString() << " vs " << c.B.ToText().toStdString();
    // Checked in both directions, since each kind may stand on either side.
    EXPECT_EQ(c.B == c.A, c.Equal);
  }
  EXPECT_EQ(TValue::Currency(0.35).Kind(), TValue::vkCurrency);
  EXPECT_FLOAT_EQ(TValue::Currency(0.35).ToFloat(), 0.35f);
  EXPECT_TRUE(TValue::Double(2).ToBool());
  EXPECT_FALSE(TValue().ToBool());
}

// Each case names the class ID, a creator and the exact cells expected from a new plug-in;
// ChannelSlot is the position of the integer cell with the channel, -1.
TEST_F(TDSPPluginTest, NewEffectPluginsSendTheirDefaultRecords) {
  const Ref<IInstanceData> instance(fInstance);
  struct TCase {
    const char* Name;
    std::function<Ref<TBaseBassFXDSPPlugin>()> Create;
    std::vector<float> Cells;
    int ChannelSlot;
  };
  // Units differ between records: Compressor sends its -15 dB threshold as a linear factor, about
  // 0.178, while AdvancedCompressor sends -15 itself. Normalize divides its 0 dB target, 1.0, by
  // the starting peak of 1.5.
  const TCase cases[] = {
      {"Amplification", [&] { return NewPlugin<TAmplificationDSPPlugin>(instance); }, {-1, 1.0f}, 0},
      {"DynamicAmplification",
       [&] { return NewPlugin<TDynamicAmplificationDSPPlugin>(instance); },
       {DecibelToLinear(-0.5f), DecibelToLinear(-30), 0.01f, 1.0f, 0.35f, -1},
       5},
      {"Compressor",
       [&] { return NewPlugin<TCompressorDSPPlugin>(instance); },
       {DecibelToLinear(-15), 10, 50, -1},
       3},
      {"AdvancedCompressor",
       [&] { return NewPlugin<TAdvancedCompressorDSPPlugin>(instance); },
       {0, -15, 3, 10, 50, -1},
       5},
      {"EchoDelay", [&] { return NewPlugin<TEchoDelayDSPPlugin>(instance); }, {0, 1, 0, 2, 0, -1}, 5},
      {"Normalize", [&] { return NewPlugin<TNormalizeDSPPlugin>(instance); }, {-1, 1.0f / 1.5f}, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const Ref<TBaseBassFXDSPPlugin> plugin = c.Create();
    EXPECT_EQ(plugin->GetObjectClassID(), QString::fromLatin1(c.Name));
    const TDSPParameterList list = plugin->GetParameterList();
    const TDSPParameterValues values = plugin->GetAllParameters();
    // An assertion, because the loop below indexes both lists by the same counter.
    ASSERT_EQ(values.size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_TRUE(values[i] == list[i].DefaultValue) << i;
    const TBassFXCells cells = plugin->BuildCells();
    EXPECT_EQ(CellFloats(cells), c.Cells);
    EXPECT_TRUE(cells[std::size_t(c.ChannelSlot)].IsInteger);
  }
}

// Parameters set before Attach must already be in the first record the effect gets. The two
// effects share one channel at different priorities, and each is read back through its own handle.
TEST_F(TDSPPluginTest, EffectRecordsReachTheChannel) {
  const TAudioHandle channel = OpenTone();
  const auto echo = NewPlugin<TEchoDelayDSPPlugin>(Ref<IInstanceData>(fInstance));
  echo->SetParameter(4, TValue::Bool(true));
  echo->Attach(channel, 0);
  TAudioFXEcho4 record;
  ASSERT_TRUE(AudioFXGetParameters(echo->InstalledHandle(), &record));
  EXPECT_TRUE(record.Stereo);
  EXPECT_FLOAT_EQ(record.DelaySeconds, 2.0f);
  EXPECT_EQ(record.Channel, -1);
  // The switch becomes 1 in the record, although a true value compares equal to -1.
  EXPECT_EQ(echo->BuildCells()[4].Integer, 1);

  const auto damp = NewPlugin<TDynamicAmplificationDSPPlugin>(Ref<IInstanceData>(fInstance));
  damp->Attach(channel, -3);
  TAudioFXDamp damping;
  ASSERT_TRUE(AudioFXGetParameters(damp->InstalledHandle(), &damping));
  EXPECT_FLOAT_EQ(damping.Target, DecibelToLinear(-0.5f));
  EXPECT_FLOAT_EQ(damping.Quiet, DecibelToLinear(-30.0f));
  EXPECT_FLOAT_EQ(damping.Delay, 0.35f);
}

// The parameter is changed after Attach, so the new gain must reach an effect that is already
// installed.
TEST_F(TDSPPluginTest, AmplificationChangesTheSoundAndSilenceBelow999dB) {
  const TAudioHandle channel = OpenTone();
  const auto plugin = NewPlugin<TAmplificationDSPPlugin>(Ref<IInstanceData>(fInstance));
  plugin->Attach(channel, 0);
  plugin->SetParameter(0, TValue::Double(-6.0206));
  std::vector<float> peaks = ReadPeaks(channel);
  EXPECT_NEAR(peaks[0], 0.25f, 0.001f);
  EXPECT_NEAR(peaks[1], 0.125f, 0.001f);
  // At -999 dB the plug-in sends exactly 0 instead of the tiny factor the formula would give,
  // which is why the comparisons here need no tolerance.
  plugin->SetParameter(0, TValue::Double(-999));
  EXPECT_EQ(plugin->BuildCells()[1].Float, 0.0f);
  peaks = ReadPeaks(channel);
  EXPECT_EQ(peaks[0], 0.0f);
}

// ApplyParameters runs once per effective change, once for a whole update bracket and once for
// SetAllParameters.
TEST_F(TDSPPluginTest, ParameterChangesReachTheProcessingOncePerBracket) {
  const auto plugin = MakeRef<TCountingPlugin>(Ref<IInstanceData>(fInstance));
  plugin->SetParameter(0, TValue::Double(0.0));   // equal to the declared integer 0
  plugin->SetParameter(1, TValue::Double(-1.5));  // equal to the declared currency -1.5
  EXPECT_EQ(plugin->Applied, 0);
  {
    // Both changes are held back until the guard leaves its scope; the count then rises by one,
    // not two.
    TUpdateGuard guard(*plugin);
    plugin->SetParameter(0, TValue::Double(1));
    plugin->SetParameter(1, TValue::Double(-2));
  }
  EXPECT_EQ(plugin->Applied, 1);
  plugin->SetAllParameters({TValue::Double(4), TValue::Double(-3)});
  EXPECT_EQ(plugin->Applied, 2);
  EXPECT_THROW(plugin->SetParameter(2, TValue::Double(1)), ERangeError);
  EXPECT_THROW(plugin->GetParameter(-1), ERangeError);
  // Values are stored one after the other, with no rollback. The 7 is already in place when the
  // missing second value raises, and B keeps its -3.
  EXPECT_THROW(plugin->SetAllParameters({TValue::Double(7)}), ERangeError);
  EXPECT_TRUE(plugin->GetParameter(0) == TValue::Double(7));  // stored before the short array failed
  EXPECT_TRUE(plugin->GetParameter(1) == TValue::Double(-3));
}

// Walks one plug-in through its states: a new priority on the same channel keeps the installed
// effect, disabling removes it, enabling installs it again, and Detach ends the connection.
TEST_F(TDSPPluginTest, AttachMovesPrioritiesAndFollowsEnabled) {
  const TAudioHandle channel = OpenTone();
  const auto plugin = NewPlugin<TAmplificationDSPPlugin>(Ref<IInstanceData>(fInstance));
  plugin->SetParameter(0, TValue::Double(-6.0206));
  plugin->Attach(channel, 0);
  const TAudioHandle installed = plugin->InstalledHandle();
  ASSERT_NE(installed, 0u);
  plugin->Attach(channel, -3);
  EXPECT_EQ(plugin->InstalledHandle(), installed);
  EXPECT_EQ(plugin->AttachedPriority(), -3);
  // The probes sit at -2 (before the gain) and -4 (after it).
  const Ref<ILevelInfo> before = plugin->GetLevelBefore();
  const Ref<ILevelInfo> after = plugin->GetLevelAfter();
  ReadPeaks(channel);
  TLevelArray in, out;
  before->GetLevels(in);
  after->GetLevels(out);
  ASSERT_EQ(in.size(), 2u);
  EXPECT_NEAR(in[0], 0.5f, 0.01f);
  EXPECT_NEAR(out[0], 0.25f, 0.01f);

  // Disabling removes the effect but not the memory of the channel, so enabling needs no further
  // Attach and uses the priority recorded meanwhile.
  plugin->SetEnabled(false);
  EXPECT_EQ(plugin->InstalledHandle(), 0u);
  EXPECT_NEAR(ReadPeaks(channel)[0], 0.5f, 0.001f);
  plugin->Attach(channel, -6);  // recorded only
  EXPECT_EQ(plugin->InstalledHandle(), 0u);
  plugin->SetEnabled(true);
  EXPECT_NE(plugin->InstalledHandle(), 0u);
  EXPECT_EQ(plugin->AttachedPriority(), -6);
  EXPECT_NEAR(ReadPeaks(channel)[0], 0.25f, 0.001f);

  // Unlike disabling, this also forgets the channel, so there are no levels to ask for any more.
  plugin->Detach();
  EXPECT_EQ(plugin->InstalledHandle(), 0u);
  EXPECT_FALSE(plugin->GetLevelBefore());
  plugin->Detach();  // nothing attached: nothing happens
  EXPECT_NEAR(ReadPeaks(channel)[0], 0.5f, 0.001f);
}

// The probe before a plug-in needs its priority plus one, the probe after it the priority minus
// one. Attaching at the largest or smallest int works; only asking for the probe beyond it raises.
TEST_F(TDSPPluginTest, ProbesAtTheEdgesOfThePriorityRangeOverflow) {
  const TAudioHandle channel = OpenTone();
  const auto plugin = NewPlugin<TAmplificationDSPPlugin>(Ref<IInstanceData>(fInstance));
  plugin->Attach(channel, std::numeric_limits<int>::max());
  EXPECT_THROW(plugin->GetLevelBefore(), EIntOverflow);
  plugin->Attach(channel, std::numeric_limits<int>::min());
  EXPECT_THROW(plugin->GetLevelAfter(), EIntOverflow);
}

// The failed Attach still records its channel. A second call with the same channel therefore
// neither tries nor raises again, and only a different channel leads to a new installation.
TEST_F(TDSPPluginTest, AFailedInstallationIsRetriedOnlyOnAnotherChannel) {
  const auto plugin = NewPlugin<TCompressorDSPPlugin>(Ref<IInstanceData>(fInstance));
  EXPECT_THROW(plugin->Attach(0x7FFFFFF0u, 0), EBassAudio);  // no such channel
  EXPECT_EQ(plugin->InstalledHandle(), 0u);
  plugin->Attach(0x7FFFFFF0u, -3);  // same channel: only the priority
  EXPECT_EQ(plugin->AttachedPriority(), -3);
  const TAudioHandle channel = OpenTone();
  plugin->Attach(channel, -3);
  EXPECT_NE(plugin->InstalledHandle(), 0u);
}

// The whole record is sent on each change, so the delay of 100 also makes the later stereo change
// fail. The plug-in keeps its own values while the effect stays at its last accepted record.
TEST_F(TDSPPluginTest, RefusedParametersAreLoggedNotRaised) {
  const TAudioHandle channel = OpenTone();
  const auto plugin = NewPlugin<TEchoDelayDSPPlugin>(Ref<IInstanceData>(fInstance));
  plugin->Attach(channel, 0);
  plugin->SetParameter(3, TValue::Double(100));  // beyond the effect's 60 s
  plugin->SetParameter(4, TValue::Bool(true));
  // The log is read only once the pending messages have been handled.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  const QStringList lines = LogLines();
  // The last line belongs to the stereo change. It lists the cells in record order, with the
  // switch written as -1 just before the channel.
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines.last().endsWith(QStringLiteral("(Echo/Delay). Parameters: 0 1 0 100 -1 -1")))
      << lines.last().toStdString();
  TAudioFXEcho4 record;
  ASSERT_TRUE(AudioFXGetParameters(plugin->InstalledHandle(), &record));
  EXPECT_FLOAT_EQ(record.DelaySeconds, 2.0f);  // the effect keeps what it had
}

// Keys are looked up by parameter name, with switches written as on and off. Clone must carry over
// both the values and their kind.
TEST_F(TDSPPluginTest, ParametersPersistAsConfigurationKeys) {
  const auto plugin = NewPlugin<TEchoDelayDSPPlugin>(Ref<IInstanceData>(fInstance));
  Ref<IConfigValues> values = plugin->GetConfig();
  EXPECT_EQ(values->ReadString(QStringLiteral("Enabled")), QStringLiteral("on"));
  EXPECT_EQ(values->ReadString(QStringLiteral("Delay")), QStringLiteral("2"));
  EXPECT_EQ(values->ReadString(QStringLiteral("Stereo")), QStringLiteral("off"));
  for (const char* key : {"DryMix", "WetMix", "Feedback"})
    EXPECT_TRUE(values->IndexOfName(QString::fromLatin1(key)) >= 0);

  plugin->SetParameter(0, TValue::Double(0.25));
  plugin->SetParameter(4, TValue::Bool(true));
  const auto copy = Supports<TEchoDelayDSPPlugin>(plugin->Clone());
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->GetParameter(0) == TValue::Double(0.25));
  EXPECT_TRUE(copy->GetParameter(4).ToBool());
  EXPECT_EQ(copy->GetParameter(0).Kind(), TValue::vkDouble);

  // Text that is not a number and keys that are absent both leave the default, so the cells equal
  // those of a new plug-in.
  const auto empty = NewPlugin<TEchoDelayDSPPlugin>(Ref<IInstanceData>(fInstance));
  const Ref<IConfigValues> section = CreateConfigValues();
  section->WriteString(QStringLiteral("Feedback"), QStringLiteral("not a number"));
  empty->SetConfig(section);
  EXPECT_EQ(CellFloats(empty->BuildCells()), std::vector<float>({0, 1, 0, 2, 0, -1}));
}

// The gain is the target divided by the peak. Before a measurement the peak counts as 1.5, so -6
// dB gives about 0.501 / 1.5 = 0.334.
TEST_F(TDSPPluginTest, NormalizerScalesTheMeasuredPeakToTheTarget) {
  const TAudioHandle channel = OpenTone();
  const auto plugin = NewPlugin<TNormalizeDSPPlugin>(Ref<IInstanceData>(fInstance));
  // The peak has to be known before the first sample is processed, which a running stream cannot
  // offer.
  EXPECT_FALSE(plugin->GetCapabilities().Contains(pcHandleStream));
  plugin->SetParameter(0, TValue::Double(-6));
  EXPECT_NEAR(plugin->BuildCells()[1].Float, DecibelToLinear(-6) / 1.5f, 1e-6);

  plugin->SetParameter(0, TValue::Double(0));
  // Measuring reads the channel to its end, so it has to be rewound or the processing that follows
  // would find nothing left.
  plugin->Preprocess(channel, MakeRef<TDummyProgressIndicator>());
  EXPECT_EQ(AudioChannelGetPosition(channel, apmByte), 0);  // rewound
  EXPECT_FLOAT_EQ(plugin->PeakLevel(), 16384.0f / 32767.0f);
  EXPECT_NEAR(plugin->BuildCells()[1].Float, 32767.0f / 16384.0f, 1e-5);
  // The measured peak outlives a change of target: 0.501 / 0.500 is about 1.002, hence the wider
  // tolerance.
  plugin->SetParameter(0, TValue::Double(-6));
  EXPECT_NEAR(plugin->BuildCells()[1].Float, 1.0f, 0.005);
}

// A peak of zero would make the gain a division by zero. Attach raises, but the effect is
// installed by then and keeps its neutral volume of 1.0.
TEST_F(TDSPPluginTest, NormalizerOfSilenceSendsNoGain) {
  TAudioFixture fixture;
  fixture.Source = QStringLiteral("aevalsrc=0|0:d=%1:s=%2");
  fixture.EncoderArguments = {QStringLiteral("-c:a"), QStringLiteral("pcm_f32le")};
  const TAudioHandle channel = AudioStreamCreateFile(AudioFixturePath(fixture), asfDecode | asfFloat);
  ASSERT_NE(channel, 0u);
  const auto plugin = NewPlugin<TNormalizeDSPPlugin>(Ref<IInstanceData>(fInstance));
  plugin->Preprocess(channel, MakeRef<TDummyProgressIndicator>());
  EXPECT_EQ(plugin->PeakLevel(), 0.0f);
  EXPECT_THROW(plugin->Attach(channel, 0), Exception);
  TAudioFXVolume record;
  ASSERT_TRUE(AudioFXGetParameters(plugin->InstalledHandle(), &record));
  EXPECT_EQ(record.Volume, 1.0f);  // the effect's own start, no infinite gain
  // The effect is still on the channel after the exception, so it is removed before the channel is
  // freed.
  plugin->Detach();
  AudioStreamFree(channel);
}

// There is one mask per output channel, and bit j stands for input j. The 15 rounds cover 30
// channels in pairs: for k = 1, outputs 2 and 3 take 4 (left), 8 (right) or 12 (both).
TEST_F(TDSPPluginTest, FixedDownmixesRoutePairs) {
  const Ref<IInstanceData> instance(fInstance);
  const auto left = MakeRef<TLeftChannelOnlyDSPPlugin>(instance);
  const auto right = MakeRef<TRightChannelOnlyDSPPlugin>(instance);
  const auto both = MakeRef<TStereoToMonoDSPPlugin>(instance);
  for (std::size_t k = 0; k < 15; ++k) {
    EXPECT_EQ(left->Masks()[2 * k], 1u << (2 * k));
    EXPECT_EQ(left->Masks()[2 * k + 1], 1u << (2 * k));
    EXPECT_EQ(right->Masks()[2 * k + 1], 2u << (2 * k));
    EXPECT_EQ(both->Masks()[2 * k], 3u << (2 * k));
    EXPECT_EQ(both->Masks()[2 * k + 1], 3u << (2 * k));
  }
  // The routing is fixed by the class, so it is not written to the configuration.
  EXPECT_EQ(left->GetConfig()->GetCount(), 1);  // "Enabled" only
  EXPECT_EQ(left->ClassType().ClassCategory(), QStringLiteral("Downmix"));

  const TAudioHandle channel = OpenTone();
  left->SetActive(true);
  left->Attach(channel, 0);
  std::vector<float> peaks = ReadPeaks(channel);
  EXPECT_NEAR(peaks[0], 0.5f, 0.001f);
  EXPECT_NEAR(peaks[1], 0.5f, 0.001f);
  // With the left routing still installed, the right one could receive 0.5 on both channels
  // instead of the tone's own 0.25.
  left->Detach();
  right->SetActive(true);
  right->Attach(channel, 0);
  peaks = ReadPeaks(channel);
  EXPECT_NEAR(peaks[0], 0.25f, 0.001f);
  EXPECT_NEAR(peaks[1], 0.25f, 0.001f);
}

// Row i of the matrix is an output and column j an input. A row is saved as one number under a key
// counted from 1, so the identity's Channel30 is 2 to the power of 29.
TEST_F(TDSPPluginTest, CustomDownmixRoundTripsItsChannelMasks) {
  const auto plugin = NewPlugin<TCustomDownmixDSPPlugin>(Ref<IInstanceData>(fInstance));
  TDownmixMatrix matrix = plugin->GetMatrix();
  for (int i = 0; i < kDownmixChannels; ++i)
    for (int j = 0; j < kDownmixChannels; ++j) ASSERT_EQ(matrix[i][j], i == j);
  Ref<IConfigValues> values = plugin->GetConfig();
  EXPECT_EQ(values->ReadString(QStringLiteral("Channel1")), QStringLiteral("1"));
  EXPECT_EQ(values->ReadString(QStringLiteral("Channel30")), QStringLiteral("536870912"));

  const TAudioHandle channel = OpenTone();
  plugin->Attach(channel, 0);
  matrix = {};
  // Output 0 takes input 1, which is bit 1 and gives mask 2; output 1 takes input 0 and gives mask
  // 1. The peaks of the tone change places accordingly.
  matrix[0][1] = true;  // a swap
  matrix[1][0] = true;
  plugin->SetMatrix(matrix);
  values = plugin->GetConfig();
  EXPECT_EQ(values->ReadInteger(QStringLiteral("Channel1"), -1), 2);
  EXPECT_EQ(values->ReadInteger(QStringLiteral("Channel2"), -1), 1);
  EXPECT_EQ(values->ReadInteger(QStringLiteral("Channel3"), -1), 0);  // a row without inputs
  std::vector<float> peaks = ReadPeaks(channel);
  EXPECT_NEAR(peaks[0], 0.25f, 0.001f);
  EXPECT_NEAR(peaks[1], 0.5f, 0.001f);

  const auto loaded = NewPlugin<TCustomDownmixDSPPlugin>(Ref<IInstanceData>(fInstance));
  loaded->SetConfig(values);
  EXPECT_EQ(loaded->GetMatrix(), plugin->GetMatrix());
  loaded->SetConfig(CreateConfigValues());  // no channel keys: the masks stay the identity of a new one
  const auto fresh = MakeRef<TCustomDownmixDSPPlugin>(Ref<IInstanceData>(fInstance));
  fresh->SetConfig(CreateConfigValues());
  EXPECT_EQ(fresh->Masks()[29], 1u << 29);

  // Setting the same routing again still resends it: the effect takes what it is given.
  TAudioFXMix record;
  record.Sources[0] = 7;
  // Writes to the effect behind the plug-in's back, so that only a real resend can bring the 2
  // back. Parameter values differ here: setting an equal one is not passed on.
  AudioFXSetParameters(plugin->InstalledHandle(), &record);
  plugin->SetMatrix(plugin->GetMatrix());
  ASSERT_TRUE(AudioFXGetParameters(plugin->InstalledHandle(), &record));
  EXPECT_EQ(record.Sources[0], 2u);

  // Masks are read in order and a negative one raises. Channel1 has been taken over by then, so
  // the object is left with the 4 from the rejected section.
  const Ref<IConfigValues> negative = CreateConfigValues();
  negative->WriteInteger(QStringLiteral("Channel1"), 4);
  negative->WriteInteger(QStringLiteral("Channel2"), -1);
  EXPECT_THROW(fresh->SetConfig(negative), ERangeError);
  EXPECT_EQ(fresh->Masks()[0], 4u);
}

// The lists are compared including their order. DynamicAmplification is offered for streams only
// and Normalize for files only; the others appear in both.
TEST_F(TDSPPluginTest, FactoryOffersStreamAndFilePlugins) {
  const auto ids = [&](const TGUID& iGUID) {
    QStringList result;
    for (const Ref<IFactoryClass>& c : fInstance->GetFactory()->GetClasses(iGUID))
      result.append(c->GetClassID());
    return result;
  };
  EXPECT_EQ(
      ids(IBassStreamDSPPlugin::IID),
      QStringList({"Amplification", "DynamicAmplification", "Compressor", "AdvancedCompressor", "EchoDelay",
                   "LeftChannelOnly", "RightChannelOnly", "StereoToMono", "CustomDownmix"}));
  EXPECT_EQ(ids(IBassFileDSPPlugin::IID),
            QStringList({"Amplification", "Compressor", "AdvancedCompressor", "EchoDelay", "LeftChannelOnly",
                         "RightChannelOnly", "StereoToMono", "CustomDownmix", "Normalize"}));
  const Ref<IInstanceData> instance(fInstance);
  // The objects must agree with the factory: a plug-in missing from one list does not support that
  // list's interface either.
  EXPECT_FALSE(Supports<IBassFileDSPPlugin>(MakeRef<TDynamicAmplificationDSPPlugin>(instance)));
  EXPECT_FALSE(Supports<IBassStreamDSPPlugin>(MakeRef<TNormalizeDSPPlugin>(instance)));
  EXPECT_TRUE(Supports<IBassStreamDSPPlugin>(MakeRef<TCustomDownmixDSPPlugin>(instance)));
}
