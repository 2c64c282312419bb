#include "TAudioEngineTest.h"
#include "TRecordingPeakDataService.h"

#include "modules/Audio/EBassAudio.h"
#include "modules/Audio/TBassAutoCueEngine.h"
#include "modules/Audio/TBassLoudnessAnalyzer.h"
#include "Playlist/AudioEngineServices.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Playlist/TPlaylist.h"
#include "Classes/Base/EAbort.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Files/TMemoryFileData.h"
#include "Classes/Instance/IFactory.h"

#include "support/AudioFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

TAudioFixture Fixture(const QString& iSource, double iSeconds, int iRate = 44100) {
  TAudioFixture fixture;
  fixture.Source = iSource;
  fixture.Seconds = iSeconds;
  fixture.SampleRate = iRate;
  fixture.EncoderArguments = {QStringLiteral("-c:a"), QStringLiteral("pcm_f32le")};
  return fixture;
}

// 0.5 s of silence, a second of tone (left at -6 dBFS, right at -12 dBFS), 0.5 s of silence.
TAudioFixture SilentHeadAndTail() {
  return Fixture(QStringLiteral("aevalsrc=if(between(t\\,0.5\\,1.5)\\,0.5*sin(2*PI*441*t)\\,0)|"
                                "if(between(t\\,0.5\\,1.5)\\,0.25*sin(2*PI*441*t)\\,0):d=%1:s=%2"),
                 2.0);
}

// Counts progress and cancels once its position passed a mark.
class TCancellingIndicator : public TDummyProgressIndicator {
public:
  explicit TCancellingIndicator(std::int64_t iCancelAt) : fCancelAt(iCancelAt) {}
  void SetPosition(std::int64_t iValue) override { fPosition = iValue; }
  void AddMessage(const QString& iText) override { Messages.append(iText); }
  bool WasCanceled() override { return fCancelAt >= 0 && fPosition >= fCancelAt; }
  void StepIt() override { ++fPosition; }
  Ref<IProgressIndicator> CreateSubIndicator() override { return MakeRef<TDummyProgressIndicator>(); }
  QStringList Messages;

private:
  std::int64_t fCancelAt;
  std::int64_t fPosition = 0;
};

class BassAnalysisTest : public TAudioEngineTest {
protected:
  Ref<IFilePlaylistItem> NewFileItem(const QString& iFilename) {
    const Ref<TFilePlaylistItem> item = MakeRef<TFilePlaylistItem>(Ref<IInstanceData>(fInstance));
    item->SetFilename(iFilename);
    item->SetDuration(2.0);
    return item;
  }
  TLoudnessInfo Analyze(const TAudioFixture& iFixture) {
    TLoudnessInfo info;
    MakeRef<TBassLoudnessAnalyzer>(Ref<IInstanceData>(fInstance))
        ->AnalyzeFile(NewFileItem(AudioFixturePath(iFixture))->CreateFileData(), info, {});
    return info;
  }
  // A file of bytes that no decoder takes.
  QString NoiseFile() {
    const QString path = TempPath(QStringLiteral("noise.wav"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(5000, '\x33'));
    return path;
  }
  void Configure(const char* iSection, const char* iKey, const QString& iValue) {
    fInstance->GetConfig()->WriteString(QStringLiteral("Trevalon"), QString::fromLatin1(iSection),
                                        QString::fromLatin1(iKey), iValue);
  }
};

TEST_F(BassAnalysisTest, IntegratedLoudnessOfTheReferenceSignal) {
  // 1 kHz at -23 dBFS on both channels (sine left, cosine right) reads -23 LUFS.
  const TLoudnessInfo info = Analyze(Fixture(
      QStringLiteral("aevalsrc=0.0707946*sin(2*PI*1000*t)|0.0707946*cos(2*PI*1000*t):d=%1:s=%2"), 20.0, 48000));
  EXPECT_NEAR(info.Levels[ltLoudness], -23.0, 0.1);
  EXPECT_NEAR(info.Levels[ltPeak], -23.0, 0.05);
  EXPECT_NEAR(info.Duration, 20.0, 1e-6);
}

TEST_F(BassAnalysisTest, TruePeakSeesPeaksBetweenSamples) {
  // A quarter of the rate, 45 degrees off: every sample lies at 0.707 of the wave's peak.
  const TLoudnessInfo info = Analyze(Fixture(
      QStringLiteral("aevalsrc=0.5*sin(2*PI*11025*t+PI/4)|0.25*sin(2*PI*11025*t+PI/4):d=%1:s=%2"), 1.0));
  EXPECT_NEAR(info.Levels[ltPeak], 20 * std::log10(0.5 * std::sqrt(0.5)), 0.05);
  EXPECT_GT(info.Levels[ltTruePeak], info.Levels[ltPeak] + 2.0f);
}

TEST_F(BassAnalysisTest, LevelPositionsFromOnePass) {
  const TLoudnessInfo info = Analyze(SilentHeadAndTail());
  EXPECT_NEAR(info.Levels[ltPeak], -6.02, 0.05);
  // -100 dB is magnitude 0, which the first sample has.
  EXPECT_DOUBLE_EQ(info.FirstSampleValuePosition[0], 0.0);
  EXPECT_NEAR(info.FirstSampleValuePosition[100 - 10], 0.5, 0.01);
  EXPECT_NEAR(info.LastSampleValuePosition[100 - 10], 1.5, 0.01);
  for (int decibel = -5; decibel <= 0; ++decibel) {
    EXPECT_EQ(info.FirstSampleValuePosition[std::size_t(decibel + 100)], -1.0) << decibel;
    EXPECT_EQ(info.LastSampleValuePosition[std::size_t(decibel + 100)], -1.0) << decibel;
  }

  const TLoudnessInfo silence = Analyze(Fixture(QStringLiteral("aevalsrc=0|0:d=%1:s=%2"), 1.0));
  EXPECT_EQ(silence.Levels[ltPeak], -999.0f);
  EXPECT_EQ(silence.Levels[ltTruePeak], -999.0f);
  EXPECT_DOUBLE_EQ(silence.FirstSampleValuePosition[0], 0.0);
  EXPECT_EQ(silence.FirstSampleValuePosition[100 - 90], -1.0);
}

TEST_F(BassAnalysisTest, AnalysisOfBrokenDataAndCancellation) {
  const Ref<TBassLoudnessAnalyzer> analyzer = MakeRef<TBassLoudnessAnalyzer>(Ref<IInstanceData>(fInstance));
  for (const QByteArray& bytes : {QByteArray(), QByteArray(5000, '\x33'), QByteArray("RIFF\xff\xff\xff\x7fWAVEfmt ", 16)}) {
    TLoudnessInfo info;
    try {
      const Ref<TMemoryFileData> data = MakeRef<TMemoryFileData>();
      data->Append(bytes.constData(), int(bytes.size()));
      analyzer->AnalyzeFile(data, info, {});
      ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
      EXPECT_TRUE(error.Message().startsWith(QStringLiteral("BASS_StreamCreateFile: Error "))) << error.Message().toStdString();
    }
  }
  TLoudnessInfo info;
  EXPECT_THROW(analyzer->AnalyzeFile(NewFileItem(AudioFixturePath(SilentHeadAndTail()))->CreateFileData(), info,
                                     MakeRef<TCancellingIndicator>(1)),
               EAbort);
}

TEST_F(BassAnalysisTest, NormalizationToThePeakTarget) {
  Configure("Normalization", "PeakTargetLevel", QStringLiteral("-1"));
  const Ref<TBassLoudnessAnalyzer> analyzer = MakeRef<TBassLoudnessAnalyzer>(Ref<IInstanceData>(fInstance));
  // Measured before: not decoded again (the file does not even exist).
  const Ref<IFilePlaylistItem> measured = NewFileItem(TempPath(QStringLiteral("missing.wav")));
  measured->SetLevel(ltPeak, -3.5f);
  analyzer->NormalizeFile(measured, {});
  EXPECT_FLOAT_EQ(measured->GetAmplification(), 2.5f);

  const Ref<TPlaylist> playlist = MakeRef<TPlaylist>(Ref<IInstanceData>(fInstance));
  const Ref<IFilePlaylistItem> first = NewFileItem(AudioFixturePath(SilentHeadAndTail()));
  const Ref<IFilePlaylistItem> broken = NewFileItem(NoiseFile());
  const Ref<IFilePlaylistItem> last = NewFileItem(AudioFixturePath(SilentHeadAndTail()));
  for (const auto& item : {first, broken, last}) playlist->Add(Ref<IInterface>(Ref<IPlaylistItem>(item)));
  const Ref<TCancellingIndicator> indicator = MakeRef<TCancellingIndicator>(-1);
  analyzer->NormalizeFiles(playlist, indicator);
  EXPECT_NEAR(first->GetAmplification(), 5.02, 0.05);
  EXPECT_NEAR(first->GetLevel(ltPeak), -6.02, 0.05);
  EXPECT_NEAR(last->GetAmplification(), 5.02, 0.05);
  ASSERT_EQ(indicator->Messages.size(), 3);
  EXPECT_TRUE(indicator->Messages[0].endsWith(QStringLiteral(": 5.0 dBFS"))) << indicator->Messages[0].toStdString();
  EXPECT_TRUE(indicator->Messages[1].contains(QStringLiteral("BASS_StreamCreateFile: Error"))) << indicator->Messages[1].toStdString();

  // A batch cancelled after its first item keeps that item's new amplification.
  first->SetAmplification(0);
  first->SetLevel(ltPeak, -1000);
  last->SetAmplification(0);
  last->SetLevel(ltPeak, -1000);
  EXPECT_THROW(analyzer->NormalizeFiles(playlist, MakeRef<TCancellingIndicator>(1)), EAbort);
  EXPECT_NEAR(first->GetAmplification(), 5.02, 0.05);
  EXPECT_FLOAT_EQ(last->GetAmplification(), 0.0f);
}

TEST_F(BassAnalysisTest, ImportMeasuresLevelsAndCuePoints) {
  fInstance->GetFactory()->SetFileImportOptions({fioNormalize, fioLoudness});
  const Ref<IFilePlaylistItem> item = CreateFilePlaylistItem(
      fInstance, AudioFixturePath(SilentHeadAndTail()), {fitDuration, fitLoudness, fitNormalize, fitAutoCue});
  EXPECT_NEAR(item->GetLevel(ltPeak), -6.02, 0.05);
  EXPECT_NEAR(item->GetAmplification(), 6.02, 0.05);
  EXPECT_NEAR(item->GetCuePosition(ptCueIn), 0.5, 0.01);
  EXPECT_NEAR(item->GetCuePosition(ptCueOut), 1.5, 0.01);
  const TLoudnessInfo info = Analyze(SilentHeadAndTail());
  EXPECT_EQ(item->GetLevel(ltLoudness), info.Levels[ltLoudness]);
  EXPECT_EQ(item->GetLevel(ltTruePeak), info.Levels[ltTruePeak]);
}

TEST_F(BassAnalysisTest, AutoCueFindsSilentHeadAndTail) {
  // Within one analysis block (the smallest the engine allows) of where the tone starts and ends.
  Configure("AutoCue", "BufferSize", QStringLiteral("1024"));
  Configure("AutoCue", "FadeOutThreshold", QStringLiteral("-12"));
  const double block = 1024.0 / 2 / 44100;
  const Ref<IFilePlaylistItem> item = NewFileItem(AudioFixturePath(SilentHeadAndTail()));
  CreateAutoCueEngine(fInstance)->PerformAutoCueSelective(item, {ptCueIn, ptFadeOut, ptCueOut});
  EXPECT_NEAR(item->GetCuePosition(ptCueIn), 0.5, block);
  EXPECT_NEAR(item->GetCuePosition(ptCueOut), 1.5, block);
  EXPECT_GT(item->GetCuePosition(ptFadeOut), 1.45);
  EXPECT_LE(item->GetCuePosition(ptFadeOut), item->GetCuePosition(ptCueOut));

  // Only the fade-out asked for: the others stay.
  item->SetCuePosition(ptCueIn, 0.25);
  item->SetCuePosition(ptCueOut, 1.75);
  CreateAutoCueEngine(fInstance)->PerformAutoCueSelective(item, {ptFadeOut});
  EXPECT_DOUBLE_EQ(item->GetCuePosition(ptCueIn), 0.25);
  EXPECT_DOUBLE_EQ(item->GetCuePosition(ptCueOut), 1.75);
}

TEST_F(BassAnalysisTest, AutoCueThresholdsAndSilence) {
  // The amplification comes off the threshold: -20 dB with -6 dB searches for -14 dB on the file,
  // which the right channel (-12 dBFS) reaches and a quieter tone would not.
  Configure("AutoCue", "CueInThreshold", QStringLiteral("-20"));
  const Ref<IFilePlaylistItem> item = NewFileItem(AudioFixturePath(SilentHeadAndTail()));
  item->SetAmplification(-6);
  CreateAutoCueEngine(fInstance)->PerformAutoCueSelective(item, {ptCueIn});
  EXPECT_NEAR(item->GetCuePosition(ptCueIn), 0.5, 0.01);
  item->SetAmplification(-20);  // searched at 0 dB: nothing reaches it
  CreateAutoCueEngine(fInstance)->PerformAutoCueSelective(item, {ptCueIn});
  EXPECT_EQ(item->GetCuePosition(ptCueIn), 0.0);

  const Ref<IFilePlaylistItem> silence = NewFileItem(AudioFixturePath(Fixture(QStringLiteral("aevalsrc=0|0:d=%1:s=%2"), 1.0)));
  for (TCuePositionType type : {ptCueIn, ptFadeOut, ptCueOut}) silence->SetCuePosition(type, 0.3);
  CreateAutoCueEngine(fInstance)->PerformAutoCueSelective(silence, {ptCueIn, ptFadeOut, ptCueOut});
  for (TCuePositionType type : {ptCueIn, ptFadeOut, ptCueOut}) EXPECT_EQ(silence->GetCuePosition(type), 0.0);

  const Ref<IFilePlaylistItem> broken = NewFileItem(NoiseFile());
  broken->SetCuePosition(ptCueIn, 0.3);
  EXPECT_THROW(CreateAutoCueEngine(fInstance)->PerformAutoCueSelective(broken, {ptCueIn}), EBassAudio);
  EXPECT_DOUBLE_EQ(broken->GetCuePosition(ptCueIn), 0.3);

  Configure("AutoCue", "CueOutThreshold", QStringLiteral("loud"));
  EXPECT_ANY_THROW(CreateAutoCueEngine(fInstance));
}

// The import's one pass sets the auto cue points the engine's own search finds, to the sample,
// for any levels: those configured, an amplification taken off them, the one a normalisation in
// the same pass sets, and a file falling steadily for longer than the pass keeps loud samples
// (where the engine searches by itself).
TEST_F(BassAnalysisTest, OnePassFindsTheAutoCuePointsOfTheEngine) {
  struct TCase {
    const char* Name;
    TAudioFixture File;
    const char *CueIn, *FadeOut, *CueOut;
    float Amplification;
    bool Normalize;
  };
  const TCase cases[] = {
      {"defaults", SilentHeadAndTail(), "-200", "-20", "-200", 0, false},
      {"levels and amplification", SilentHeadAndTail(), "-20", "-12", "-9", -6, false},
      {"nothing reaches them", SilentHeadAndTail(), "0", "-3", "-1", 0, false},
      {"normalised", SilentHeadAndTail(), "-30", "-3", "-40", 3, true},
      {"steady fall", Fixture(QStringLiteral("aevalsrc=0.9-0.9*t/25|0.9-0.9*t/25:d=%1:s=%2"), 25.0), "-200",
       "-20", "-60", 0, false},
  };
  Configure("Normalization", "PeakTargetLevel", QStringLiteral("-1"));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Configure("AutoCue", "CueInThreshold", QString::fromLatin1(c.CueIn));
    Configure("AutoCue", "FadeOutThreshold", QString::fromLatin1(c.FadeOut));
    Configure("AutoCue", "CueOutThreshold", QString::fromLatin1(c.CueOut));
    const QString path = AudioFixturePath(c.File);
    const Ref<IFilePlaylistItem> analysed = NewFileItem(path);
    analysed->SetAmplification(c.Amplification);
    TAudioAnalysis analysis;
    analysis.MeasureLevels = true;
    analysis.Normalize = c.Normalize;
    analysis.PeakTarget = -1;
    analysis.AutoCue = {ptCueIn, ptFadeOut, ptCueOut};
    TryCreateFileAnalyzer(fInstance)->AnalyzeItem(analysed, analysis, {});
    EXPECT_EQ(analysis.Levels, Analyze(c.File).Levels);

    const Ref<IFilePlaylistItem> searched = NewFileItem(path);
    searched->SetAmplification(c.Normalize ? -1 - analysis.Levels[ltPeak] : c.Amplification);
    CreateAutoCueEngine(fInstance)->PerformAutoCueSelective(searched, {ptCueIn, ptFadeOut, ptCueOut});
    EXPECT_EQ(analysed->GetAmplification(), searched->GetAmplification());
    for (const TCuePositionType type : {ptCueIn, ptFadeOut, ptCueOut})
      EXPECT_EQ(analysed->GetCuePosition(type), searched->GetCuePosition(type))
          << TEnum<TCuePositionType>::ToKey(type).toStdString();
  }
}

// Peak chunks are computed in the pass only for a registered peak data service, at every level it
// keeps: level 0 and those whose chunks cover at least its threshold (here 0.5 s of 2 s: levels 1
// and 2), each value the largest magnitude of its stretch and a coarser value the larger of its two.
TEST_F(BassAnalysisTest, OnePassHandsThePeaksToThePeakDataService) {
  fInstance->GetFactory()->RegisterClass(IPeakDataService::IID,
                                         TRecordingPeakDataService::ClassInfo().CreateAdapter(), 0);
  TRecordingPeakDataService::sChunks.clear();
  TRecordingPeakDataService::sThreshold = 0.5;
  const QString path = AudioFixturePath(SilentHeadAndTail());
  TAudioAnalysis analysis;
  analysis.MeasureLevels = true;
  TryCreateFileAnalyzer(fInstance)->AnalyzeItem(NewFileItem(path), analysis, {});
  const QString url = QStringLiteral("file://") + path;
  ASSERT_EQ(TRecordingPeakDataService::sChunks.size(), 1u + 2u + 4u);
  const TPeakData& whole = TRecordingPeakDataService::sChunks.at({url, 0, 0});
  EXPECT_EQ(whole[0], 0.0f);
  EXPECT_EQ(whole[1000], 0.0f);  // before 0.5 s
  EXPECT_EQ(whole[4095], 0.0f);
  // The tone: a value spans a fifth of its period, so each is between its two channels' peaks.
  EXPECT_NEAR(*std::max_element(whole.begin() + 1100, whole.begin() + 3000), 0.5f, 1e-3f);
  EXPECT_GT(*std::min_element(whole.begin() + 1100, whole.begin() + 3000), 0.25f);
  const TPeakData& firstHalf = TRecordingPeakDataService::sChunks.at({url, 1, 0});
  const TPeakData& secondHalf = TRecordingPeakDataService::sChunks.at({url, 1, 1});
  for (std::size_t k = 0; k < whole.size(); ++k) {
    const TPeakData& finer = k < 2048 ? firstHalf : secondHalf;
    const std::size_t at = (k % 2048) * 2;
    ASSERT_EQ(whole[k], std::max(finer[at], finer[at + 1])) << k;
  }
}

}  // namespace
