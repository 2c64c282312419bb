#include "TAudioEngineTest.h"

#include "modules/CoreGUI/PeakData/TPeakDataService.h"
#include "Playlist/PeakAnalyzers.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/TSharedObjectClass.h"

#include "support/AudioFixtures.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Waits (in real time, within a generous bound) until the condition holds.
template <class TCondition>
bool WaitFor(TCondition iCondition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!iCondition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace

class PeakDataOfAnalysers : public TAudioEngineTest {
protected:
  void SetUp() override {
    // Pruning compares with SQLite's own date: the stored times must be today's. Set before the
    // engine starts on the clock.
    fClock.SetNow(QDateTimeToDateTime(QDateTime::currentDateTime()));
    TAudioEngineTest::SetUp();
  }
};

TEST_F(PeakDataOfAnalysers, AFileAnalysedTwiceHasItsPeaksFromTheCacheTheSecondTime) {
  // The one service of the instance, as the core GUI module registers it.
  const auto service = MakeRef<TPeakDataService>(Ref<IInstanceData>(fInstance));
  const auto serviceClass = MakeRef<TSharedObjectClass>(TPeakDataService::ClassInfo());
  serviceClass->SetObject(service);
  fInstance->GetFactory()->RegisterClass(IPeakDataService::IID, serviceClass, 0);

  TAudioFixture fixture;
  fixture.Source = QStringLiteral("aevalsrc=0.5*sin(2*PI*441*t)|0.25*sin(2*PI*441*t):d=%1:s=%2");
  fixture.Seconds = 2.0;
  // A copy older than the test clock's present, so that the blocks stored now count as current.
  const QString path = TempPath(QStringLiteral("tone.wav"));
  ASSERT_TRUE(QFile::copy(AudioFixturePath(fixture), path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(DateTimeToQDateTime(fClock.Now() - 1), QFileDevice::FileModificationTime));
  file.close();

  const auto item = MakeRef<TFilePlaylistItem>(Ref<IInstanceData>(fInstance));
  item->SetFilename(path);
  item->SetDuration(2.0);
  TSingleArray computed(200, -1.0f);
  const Ref<IPeakAnalyzer> first = CreatePeakAnalyzerForItem(fInstance, item);
  EXPECT_FALSE(first->GetData(0, 100, computed));
  ASSERT_TRUE(WaitFor([&] { return first->GetData(0, 100, computed); }));
  TPeakData stored;
  ASSERT_TRUE(WaitFor([&] { return service->GetPeakData("file://" + path, 0, stored, 0, 0); }));

  TSingleArray cached(200, -2.0f);
  const Ref<IPeakAnalyzer> second = CreatePeakAnalyzerForItem(fInstance, item);
  EXPECT_TRUE(second->GetData(0, 100, cached));
  EXPECT_EQ(cached, computed);
  EXPECT_GT(*std::max_element(cached.begin(), cached.end()), 0.4f);  // the tone, not silence
}
