/*
 * Checks how a combining peak analyser merges the analysers of several entries into one block of
 * values. GetData asks each entry of the chosen region at the time counted from that entry's
 * offset, amplifies the answer and keeps the larger value per column. The block is final only if
 * the answers of all those entries are. Fakes with constant values record the calls, and a
 * dispatcher owned by the fixture delivers their messages.
 */
#include "Classes/Files/TDummyPeakAnalyzer.h"
#include "Classes/Files/TMultiPeakAnalyzer.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Classes/Objects/TMessageDispatcher.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Objects/TRecordingObserver.h"
#include "Classes/Objects/TStandaloneDispatcherScope.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// An entry's analyser: a constant peak value, final or still computing, recording what it was asked.
class TFakePeakAnalyzer : public TUpdateObject, public virtual IPeakAnalyzer {
public:
  TFakePeakAnalyzer(float iValue, bool iFinal) : TUpdateObject(nullptr), fValue(iValue), fFinal(iFinal) {}
  ~TFakePeakAnalyzer() override { MarkDeleting(); }

  void Initialize(const Ref<IInterface>&) override {}
  bool GetData(TTimeValue iOffset, long double iResolution, TSingleArray& ioData) override {
    Offsets.push_back(iOffset);
    Resolutions.push_back(iResolution);
    // Values only from the entry's start on, so that offsets show in the combined result.
    for (std::size_t i = 0; i < ioData.size(); ++i)
      ioData[i] = iOffset + static_cast<double>(i) / static_cast<double>(iResolution) >= 0 ? fValue : 0.0f;
    return fFinal;
  }
  void SetCacheData(int, int, const TPeakData&) override {}
  void ClearCache() override { ++Cleared; }
  void Finish() { SendMessage(QStringLiteral("DATA_READY")); }

  std::vector<TTimeValue> Offsets;
  std::vector<long double> Resolutions;
  int Cleared = 0;

private:
  float fValue;
  bool fFinal;
};

// The entry's creation function hands out the given fake instead of a new one, so the test can
// look at what the combined analyser asked it.
TPeakAnalyzerEntry Entry(const Ref<TFakePeakAnalyzer>& iAnalyzer, TTimeValue iOffset,
                         float iAmplification = 0, int iRegion = 0) {
  TPeakAnalyzerEntry entry;
  entry.Region = iRegion;
  entry.Offset = iOffset;
  entry.Amplification = [iAmplification] { return iAmplification; };
  entry.CreateAnalyzer = [iAnalyzer] { return Ref<IPeakAnalyzer>(iAnalyzer); };
  return entry;
}

}  // namespace

class PeakAnalyzerTest : public ::testing::Test {
protected:
  // Runs before the members are destroyed, so that no message is still under way when the
  // dispatcher goes.
  void TearDown() override { EXPECT_TRUE(WaitUntilMessagesIdle()); }

  TMessageDispatcher fDispatcher;
  // Declared after the dispatcher it refers to and so destroyed before it.
  TStandaloneDispatcherScope fDispatcherScope{fDispatcher};
};

TEST_F(PeakAnalyzerTest, EachEntryIsAskedFromItsOwnStart) {
  const auto first = MakeRef<TFakePeakAnalyzer>(0.5f, true);
  const auto second = MakeRef<TFakePeakAnalyzer>(0.25f, true);
  const auto multi = TMultiPeakAnalyzer::Create(nullptr, {Entry(first, 0), Entry(second, 10)}, 0);
  TSingleArray data(4);
  EXPECT_TRUE(multi->GetData(12, 100, data));
  ASSERT_EQ(1u, first->Offsets.size());
  // The time 12 is 12 - 0 for the first entry and 12 - 10 = 2 for the second.
  EXPECT_DOUBLE_EQ(12, first->Offsets[0]);
  EXPECT_DOUBLE_EQ(2, second->Offsets[0]);
  EXPECT_EQ(100, second->Resolutions[0]);
  multi->ClearCache();
  EXPECT_EQ(1, first->Cleared);
  EXPECT_EQ(1, second->Cleared);
}

TEST_F(PeakAnalyzerTest, OverlappingEntriesGiveTheLouderValueAfterAmplification) {
  const auto loud = MakeRef<TFakePeakAnalyzer>(0.8f, true);
  const auto quiet = MakeRef<TFakePeakAnalyzer>(0.6f, true);
  // The second starts at 1 s: columns before it hold only the first, attenuated by 6 dB.
  const auto multi = TMultiPeakAnalyzer::Create(nullptr, {Entry(loud, 0, -6), Entry(quiet, 1)}, 0);
  TSingleArray data(4);
  // At 2 columns a second the four stand for 0, 0.5, 1 and 1.5 s. The second entry sees them as
  // -1, -0.5, 0 and 0.5, so it has values from data[2] on.
  EXPECT_TRUE(multi->GetData(0, 2, data));
  const float attenuated = 0.8f * std::pow(10.0f, -6.0f / 20.0f);
  // -6 dB is a factor of about 0.501, and 0.8 * 0.501 = 0.401.
  EXPECT_NEAR(0.401f, attenuated, 0.001f);
  EXPECT_FLOAT_EQ(attenuated, data[0]);
  EXPECT_FLOAT_EQ(attenuated, data[1]);
  EXPECT_FLOAT_EQ(0.6f, data[2]);  // the larger, not the sum
  EXPECT_FLOAT_EQ(0.6f, data[3]);
}

TEST_F(PeakAnalyzerTest, ARegionWithoutEntriesGivesSilenceAndFinalValues) {
  const auto other = MakeRef<TFakePeakAnalyzer>(0.5f, false);
  const auto multi = TMultiPeakAnalyzer::Create(nullptr, {Entry(other, 0, 0, 1)}, 0);
  EXPECT_EQ(0, multi->EntryCount());
  // Filled beforehand, so that zeros in the result have to come from GetData.
  TSingleArray data(3, 0.7f);
  // Final although the fake is not, since it belongs to region 1 and region 0 is asked for.
  EXPECT_TRUE(multi->GetData(0, 10, data));
  EXPECT_EQ(TSingleArray(3, 0.0f), data);
  EXPECT_TRUE(other->Offsets.empty());
}

TEST_F(PeakAnalyzerTest, OneEntryStillComputingMakesTheResultProvisionalAndItsReadinessIsPassedOn) {
  const auto ready = MakeRef<TFakePeakAnalyzer>(0.5f, true);
  const auto computing = MakeRef<TFakePeakAnalyzer>(0.0f, false);
  const auto multi = TMultiPeakAnalyzer::Create(nullptr, {Entry(ready, 0), Entry(computing, 0)}, 0);
  TSingleArray data(2);
  EXPECT_FALSE(multi->GetData(0, 10, data));
  EXPECT_EQ(TSingleArray(2, 0.5f), data);

  TRecordingObserver observer(nullptr);
  multi->AddObserver(observer.Handle());
  // The message comes from an entry's analyser, while the observer listens to the combined one. It
  // is delivered through the queue, hence the wait before the check.
  computing->Finish();
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(std::vector<QString>{QStringLiteral("DATA_READY")}, observer.MessageTypes());
  multi->RemoveObserver(observer.Handle());
}

TEST_F(PeakAnalyzerTest, TheDummyAnalyserFillsAFullBlockOfAnyLength) {
  const auto dummy = MakeRef<TDummyPeakAnalyzer>(nullptr);
  for (std::size_t length : {0u, 1u, 1000u}) {
    TSingleArray data(length, 0.25f);
    EXPECT_TRUE(dummy->GetData(5, 100, data));
    EXPECT_EQ(TSingleArray(length, 1.0f), data);
  }
}
