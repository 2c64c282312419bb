/*
 * Exercises the two plug-in chains: the stream list, which installs its plug-ins on a channel, and
 * the file list, which renders file data through them into new file data. Plug-ins come from small
 * helpers, go into a list, and are then checked by handle and priority, by the level meters, or by
 * measuring the resulting audio. The test tone peaks at 0.5 on the left and 0.25 on the right, so
 * a gain of -6.0206 dB, a factor of one half, gives round numbers. Meters have to be fetched
 * before the channel is read, since they report on what passes them.
 */
#include "TDSPPluginTest.h"

#include "modules/Audio/TAmplificationDSPPlugin.h"
#include "modules/Audio/TBassFileDSPPluginList.h"
#include "modules/Audio/TBassLoudnessAnalyzer.h"
#include "modules/Audio/TBassStreamDSPPluginList.h"
#include "modules/Audio/TCompressorDSPPlugin.h"
#include "modules/Audio/TNormalizeDSPPlugin.h"
#include "Playlist/AudioEngineServices.h"
#include "Playlist/IAudioSource.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Files/TStreamFileData.h"
#include "Classes/Formats/IConfigValues.h"
#include "platform/audio/AudioLibrary.h"

#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

using TValue = TDSPParameterValue;

// Records what a file processing shows.
class TRecordingIndicator : public TDummyProgressIndicator {
public:
  void StartProgress() override { ++Starts; }
  void StopProgress() override { ++Stops; }
  void SetTitle(const QString& iText) override { Titles.append(iText); }
  void SetCurrentItem(const QString& iText) override { Items.append(iText); }
  // Answers the same for the whole run: a test that sets Cancel beforehand cancels at the first
  // question.
  bool WasCanceled() override { return Cancel; }
  int Starts = 0;
  int Stops = 0;
  bool Cancel = false;
  QStringList Titles;
  QStringList Items;
};

}  // namespace

// Builds plug-ins without activating them, because the list does that when they are added and
// undoes it when they are deleted.
class DSPPluginListTest : public TDSPPluginTest {
protected:
  Ref<IInstanceData> Instance() { return Ref<IInstanceData>(fInstance); }
  // Parameter 0 is the gain in dB: 6.0206 doubles the samples, -6.0206 halves them.
  Ref<TAmplificationDSPPlugin> Gain(double iDecibel) {
    const auto plugin = MakeRef<TAmplificationDSPPlugin>(Instance());
    plugin->SetParameter(0, TValue::Double(iDecibel));
    return plugin;
  }
  Ref<TNormalizeDSPPlugin> Normalizer(double iTarget) {
    const auto plugin = MakeRef<TNormalizeDSPPlugin>(Instance());
    plugin->SetParameter(0, TValue::Double(iTarget));
    return plugin;
  }
  // EXPECT is used because ASSERT macros return without a value and so do not compile in a
  // function that returns one; a file that cannot be opened is reported here and the test goes on.
  Ref<IFileData> ToneData() {
    auto* file = new QFile(TonePath(2.0));
    EXPECT_TRUE(file->open(QIODevice::ReadOnly));
    return MakeRef<TStreamFileData>(file, true);
  }
  // The sample peak of file data in dB, measured with libebur128.
  float PeakDecibel(const Ref<IFileData>& iData) {
    TLoudnessInfo info;
    MakeRef<TBassLoudnessAnalyzer>(Instance())->AnalyzeFile(iData, info, {});
    return info.Levels[ltPeak];
  }
  // Reads the priorities in list order. The cast result is used unchecked, so each plug-in in the
  // list must derive from TBaseBassDSPPlugin.
  std::vector<int> Priorities(TBaseBassDSPPluginList& iList) {
    std::vector<int> result;
    for (int i = 0; i < iList.GetCount(); ++i)
      result.push_back(
          dynamic_cast<TBaseBassDSPPlugin*>(iList.GetPlugin(i)->GetImplementor())->AttachedPriority());
    return result;
  }
};

// Position i gets priority -3 * i. A plug-in's own probes sit one step above and one below it, so
// the gap of three keeps neighbours apart: the probe after position 0 is at -1, the one before
// position 1 at -2.
TEST_F(DSPPluginListTest, PluginsSitThreePriorityStepsApart) {
  const TAudioHandle channel = OpenTone();
  const auto list = MakeRef<TBassStreamDSPPluginList>(Instance());
  EXPECT_FALSE(list->GetLevelBefore());
  EXPECT_FALSE(list->GetLevelAfter());
  const auto a = Gain(-6.0206), b = Gain(0), c = Gain(0);
  list->Add(a);
  list->Add(b);
  list->Add(c);
  EXPECT_EQ(a->InstalledHandle(), 0u);  // not attached yet
  list->Attach(channel);
  EXPECT_EQ(Priorities(*list), std::vector<int>({0, -3, -6}));
  const TAudioHandle installed = a->InstalledHandle();
  ASSERT_NE(installed, 0u);

  // The order becomes b, c, a. Priorities belong to positions, so the row of numbers is unchanged
  // while a goes from 0 to -6.
  list->Move(0, 2);
  EXPECT_EQ(Priorities(*list), std::vector<int>({0, -3, -6}));
  EXPECT_EQ(a->AttachedPriority(), -6);
  EXPECT_EQ(a->InstalledHandle(), installed);  // moved, not rebuilt
  list->Attach(channel);
  EXPECT_EQ(a->InstalledHandle(), installed);

  // The list's meters enclose the whole chain. Only a changes the level, so the left channel
  // enters at 0.5 and leaves at 0.25.
  const Ref<ILevelInfo> before = list->GetLevelBefore(), after = list->GetLevelAfter();
  ReadPeaks(channel);
  TLevelArray in, out;
  before->GetLevels(in);
  after->GetLevels(out);
  EXPECT_NEAR(in[0], 0.5f, 0.01f);
  EXPECT_NEAR(out[0], 0.25f, 0.01f);

  // The index is looked up because the move changed it. Deleting removes the effect from the
  // channel and closes the gap, leaving b at 0 and c at -3.
  list->Delete(list->IndexOf(a));
  EXPECT_EQ(a->InstalledHandle(), 0u);
  EXPECT_FALSE(a->GetActive());
  EXPECT_EQ(Priorities(*list), std::vector<int>({0, -3}));
  list->Detach();
  EXPECT_EQ(b->InstalledHandle(), 0u);
  EXPECT_NEAR(ReadPeaks(channel)[0], 0.5f, 0.001f);
}

// With no plug-in between them both meters must agree exactly, hence EXPECT_EQ on the arrays
// instead of a tolerance.
TEST_F(DSPPluginListTest, EmptyListMetersShowTheSameSignal) {
  const TAudioHandle channel = OpenTone();
  const auto list = MakeRef<TBassStreamDSPPluginList>(Instance());
  list->Attach(channel);
  const Ref<ILevelInfo> before = list->GetLevelBefore(), after = list->GetLevelAfter();
  ReadPeaks(channel);
  TLevelArray in, out;
  before->GetLevels(in);
  after->GetLevels(out);
  EXPECT_EQ(in, out);
  EXPECT_NEAR(in[1], 0.25f, 0.01f);
}

// A single plug-in raises EBassAudio for such a channel; the list logs it instead. Two log lines
// for two plug-ins show that the first failure does not stop the second from being tried.
TEST_F(DSPPluginListTest, AFailingPluginIsLoggedAndTheChainGoesOn) {
  const auto list = MakeRef<TBassStreamDSPPluginList>(Instance());
  const auto a = Gain(-6), b = Gain(-6);
  list->Add(a);
  list->Add(b);
  list->Attach(0x7FFFFFF0u);  // no such channel
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(
      LogLines().filter(QStringLiteral("Error initializing sound processing plugin Amplification")).size(),
      2);
  const TAudioHandle channel = OpenTone();
  list->Attach(channel);
  EXPECT_NE(b->InstalledHandle(), 0u);
}

// The clone is passive: attaching it installs nothing, its members stay inactive, and changing it
// leaves the original list's configuration alone.
TEST_F(DSPPluginListTest, PassiveCopiesNeverTouchTheirPlugins) {
  const TAudioHandle channel = OpenTone();
  const auto list = MakeRef<TBassStreamDSPPluginList>(Instance());
  list->Add(Gain(-6));
  list->Attach(channel);
  const auto copy = Supports<TBassStreamDSPPluginList>(list->CloneList());
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->IsPassive());
  // A raw pointer into the copy's first entry, so it is only used before Delete(0) below.
  const auto member = dynamic_cast<TBaseBassDSPPlugin*>(copy->GetPlugin(0)->GetImplementor());
  EXPECT_FALSE(member->GetActive());
  copy->Attach(channel);
  copy->Add(Gain(-3));
  EXPECT_EQ(member->InstalledHandle(), 0u);
  copy->Delete(0);
  EXPECT_EQ(list->GetConfig()->GetItem(0)->ReadString(QStringLiteral("Type")),
            QStringLiteral("Amplification"));
  EXPECT_EQ(list->GetSectionPrefix(), QStringLiteral("StreamDSPPlugin"));
  EXPECT_EQ(MakeRef<TBassFileDSPPluginList>(Instance())->GetSectionPrefix(), QStringLiteral("FileDSPPlugin"));
}

// The section's Type picks the plug-in class. Normalize is not available for streams, so its
// section is skipped without an error and one plug-in remains. The threshold of -20 differs from
// the default of -15, which proves that the value was read.
TEST_F(DSPPluginListTest, ConfiguredChainsLoadThroughTheFactory) {
  const Ref<IConfigValuesList> sections = CreateConfigValuesList();
  const Ref<IConfigValues> compressor = CreateConfigValues();
  compressor->WriteString(QStringLiteral("Type"), QStringLiteral("Compressor"));
  compressor->WriteFloat(QStringLiteral("Threshold"), -20);
  sections->Add(compressor);
  const Ref<IConfigValues> normalizer = CreateConfigValues();
  normalizer->WriteString(QStringLiteral("Type"), QStringLiteral("Normalize"));  // files only
  sections->Add(normalizer);
  const auto list = MakeRef<TBassStreamDSPPluginList>(Instance());
  list->SetConfig(sections);
  ASSERT_EQ(list->GetCount(), 1);
  const auto loaded = Supports<IParameterizedDSPPlugin>(list->GetPlugin(0));
  EXPECT_TRUE(loaded->GetParameter(0) == TValue::Double(-20));
  EXPECT_TRUE(loaded->GetActive());
}

// A normalizer must know the peak of its input first, so the chain is cut before each one: A, then
// N with B, then M. The left peak goes from 0.5 to 1.0, to about 0.501 (-6 dB), to about 0.251,
// and finally to about 0.708 (-3 dB).
TEST_F(DSPPluginListTest, ProcessFileRunsAPassPerPreprocessingPlugin) {
  const auto list = MakeRef<TBassFileDSPPluginList>(Instance());
  const Ref<IFileData> source = ToneData();
  const auto indicator = MakeRef<TRecordingIndicator>();
  // An empty chain hands back the very same object. The indicator is used again below, so the
  // count of five also shows that this call started nothing.
  EXPECT_EQ(list->ProcessFile(source, indicator), source);
  list->Add(Gain(6.0206));    // A: the tone's left channel to full scale
  list->Add(Normalizer(-6));  // N: analyses A's output
  list->Add(Gain(-6.0206));   // B
  list->Add(Normalizer(-3));  // M: analyses the output of N and B
  const Ref<IFileData> result = list->ProcessFile(source, indicator);
  ASSERT_NE(result, source);
  // Three passes of processing, two of them scanning first.
  EXPECT_EQ(indicator->Starts, 5);
  EXPECT_EQ(indicator->Stops, 5);
  EXPECT_EQ(indicator->Items.last(), QLocale().toString(100.0, 'f', 1) + u'%');
  EXPECT_NEAR(PeakDecibel(result), -3.0, 0.01);
  // The configured plug-ins ran only as clones.
  for (int i = 0; i < list->GetCount(); ++i)
    EXPECT_EQ(dynamic_cast<TBaseBassDSPPlugin*>(list->GetPlugin(i)->GetImplementor())->InstalledHandle(), 0u);
  // 1.5 is the peak a normalizer holds before it has measured anything.
  EXPECT_EQ(Supports<TNormalizeDSPPlugin>(list->GetPlugin(1))->PeakLevel(), 1.5f);

  // A chain with every plug-in disabled behaves like an empty one.
  for (int i = 0; i < list->GetCount(); ++i) list->GetPlugin(i)->SetEnabled(false);
  EXPECT_EQ(list->ProcessFile(source, indicator), source);
}

TEST_F(DSPPluginListTest, NormalizerBringsAHalfScaleFileToTheTarget) {
  const Ref<IFileData> source = ToneData();
  EXPECT_NEAR(PeakDecibel(source), -6.02, 0.01);
  for (const double target : {0.0, -1.0, -12.0}) {
    const auto list = MakeRef<TBassFileDSPPluginList>(Instance());
    list->Add(Normalizer(target));
    const Ref<IFileData> result = list->ProcessFile(source, MakeRef<TDummyProgressIndicator>());
    EXPECT_NEAR(PeakDecibel(result), target, 0.01) << target;
  }
}

// Cancelling neither raises nor returns the source: the result is a valid object without audio,
// and the progress display is still closed.
TEST_F(DSPPluginListTest, ACancelledPassKeepsWhatItHasRead) {
  const auto list = MakeRef<TBassFileDSPPluginList>(Instance());
  list->Add(Gain(-6));
  const auto indicator = MakeRef<TRecordingIndicator>();
  indicator->Cancel = true;
  const Ref<IFileData> result = list->ProcessFile(ToneData(), indicator);
  EXPECT_LT(result->GetSize(), 100);  // the header alone
  EXPECT_EQ(indicator->Stops, 1);
}
