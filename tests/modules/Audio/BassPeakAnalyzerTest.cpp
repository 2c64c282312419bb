#include "TAudioEngineTest.h"

#include "modules/Audio/TBassPeakAnalyzer.h"
#include "Playlist/PeakAnalyzers.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Classes/Base/Exception.h"

#include "support/AudioFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

// 0.5 s of silence, a second of a constant level (0.5 on the left, -0.25 on the right), 0.5 s of
// silence: every peak inside the step is exactly 0.5.
QString StepWithSilence() {
  TAudioFixture fixture;
  fixture.Source = QStringLiteral("aevalsrc=if(between(t\\,0.5\\,1.5)\\,0.5\\,0)|"
                                  "if(between(t\\,0.5\\,1.5)\\,-0.25\\,0):d=%1:s=%2");
  fixture.Seconds = 2.0;
  fixture.EncoderArguments = {QStringLiteral("-c:a"), QStringLiteral("pcm_f32le")};
  return AudioFixturePath(fixture);
}

class BassPeakAnalyzerTest : public TAudioEngineTest {
protected:
  Ref<IFilePlaylistItem> NewFileItem(const QString& iFilename, TTimeValue iDuration = 2.0) {
    const Ref<TFilePlaylistItem> item = MakeRef<TFilePlaylistItem>(Ref<IInstanceData>(fInstance));
    item->SetFilename(iFilename);
    item->SetDuration(iDuration);
    return item;
  }

  // Asks until the values are final, waiting for "DATA_READY" between the calls.
  bool GetFinalData(const Ref<IPeakAnalyzer>& iAnalyzer, TTimeValue iOffset, long double iResolution,
                    TSingleArray& ioData, bool& oFirstWasFinal) {
    TRecordingObserver observer(fInstance);
    std::promise<void> ready;
    bool signalled = false;
    observer.SetOnMessage([&](const TRecordedMessage& iMessage) {
      if (iMessage.MessageType == kPeakDataReadyMessage && !signalled) {
        signalled = true;
        ready.set_value();
      }
    });
    iAnalyzer->AddObserver(observer.Handle());
    oFirstWasFinal = iAnalyzer->GetData(iOffset, iResolution, ioData);
    if (oFirstWasFinal) return true;
    const bool arrived = ready.get_future().wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    iAnalyzer->RemoveObserver(observer.Handle());
    return arrived && iAnalyzer->GetData(iOffset, iResolution, ioData);
  }
};

TEST_F(BassPeakAnalyzerTest, ApproximateThenReadyThenExact) {
  const Ref<IPeakAnalyzer> analyzer = CreatePeakAnalyzerForItem(fInstance, NewFileItem(StepWithSilence()));
  ASSERT_TRUE(Supports<TBassPeakAnalyzer>(analyzer));
  TSingleArray data(200, -1.0f);
  bool firstWasFinal = true;
  ASSERT_TRUE(GetFinalData(analyzer, 0, 100, data, firstWasFinal));
  EXPECT_FALSE(firstWasFinal);
  // 100 values per second: silence, the step's peak (the left channel's), silence.
  for (int i : {0, 10, 48, 152, 190}) EXPECT_EQ(data[std::size_t(i)], 0.0f) << i;
  for (int i : {52, 100, 148}) EXPECT_EQ(data[std::size_t(i)], 0.5f) << i;

  // A finer zoom (level 1) starts from the coarser level's values, then becomes exact.
  TSingleArray fine(100, -1.0f);
  ASSERT_TRUE(GetFinalData(analyzer, 1.0, 5000, fine, firstWasFinal));
  EXPECT_FALSE(firstWasFinal);
  for (float value : fine) EXPECT_EQ(value, 0.5f);
}

TEST_F(BassPeakAnalyzerTest, EdgeCasesOfRequests) {
  const Ref<IPeakAnalyzer> analyzer = MakeRef<TBassPeakAnalyzer>(Ref<IInstanceData>(fInstance));
  const Ref<IFilePlaylistItem> item = NewFileItem(TempPath(QStringLiteral("missing.wav")), 0);
  analyzer->Initialize(item);
  TSingleArray data(10, -1.0f);
  EXPECT_TRUE(analyzer->GetData(0, 100, data));  // duration 0: untouched
  EXPECT_EQ(data[0], -1.0f);

  // Data handed in by a cache serve at once, and a second hand-in overwrites the first.
  item->SetDuration(40.96);
  TPeakData chunk;
  chunk.fill(0.125f);
  analyzer->SetCacheData(0, 0, chunk);
  chunk.fill(0.25f);
  analyzer->SetCacheData(0, 0, chunk);
  EXPECT_TRUE(analyzer->GetData(0, 100, data));
  for (float value : data) EXPECT_EQ(value, 0.25f);
  // Values before the file's start count as nothing but still divide: 3000 values for the file
  // take 2 of the 4096 each, and the one just before the start sums value 0 alone.
  TSingleArray early(1);
  EXPECT_TRUE(analyzer->GetData(-0.014, 3000 / 40.96L, early));
  EXPECT_NEAR(early[0], 0.125f, 1e-6);
  EXPECT_THROW(analyzer->SetCacheData(1, 2, chunk), Exception);

  EXPECT_THROW(MakeRef<TBassPeakAnalyzer>(Ref<IInstanceData>(fInstance))->Initialize(NewItem(1.0)), Exception);
}

TEST_F(BassPeakAnalyzerTest, UndecodableFilesShowAFullBlock) {
  const QString path = TempPath(QStringLiteral("noise.wav"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(5000, '\x33'));
  }
  const Ref<IPeakAnalyzer> analyzer = MakeRef<TBassPeakAnalyzer>(Ref<IInstanceData>(fInstance));
  analyzer->Initialize(NewFileItem(path));
  TSingleArray data(40, -1.0f);  // the whole file at 20 values per second
  bool firstWasFinal = true;
  ASSERT_TRUE(GetFinalData(analyzer, 0, 20, data, firstWasFinal));
  EXPECT_FALSE(firstWasFinal);
  for (float value : data) EXPECT_EQ(value, 1.0f);
}

}  // namespace
