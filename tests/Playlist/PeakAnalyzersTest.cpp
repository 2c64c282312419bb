/*
 * Checks which analyser CreatePeakAnalyzerForItem hands back: a dummy for an item without audio of
 * its own or for null, the class registered with the factory for a file item, and a multi analyser
 * for a container. Two helper classes feed it, a file analyser that records its item and a
 * container whose content is assigned directly. The function returns just the interface, so the
 * tests tell the result apart by dynamic_cast.
 */
#include "TPlaylistTest.h"

#include "Playlist/IAggregatedPlaylistItem.h"
#include "Playlist/PeakAnalyzers.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Playlist/TMultiPlaylist.h"
#include "Classes/Files/TDummyPeakAnalyzer.h"
#include "Classes/Files/TMultiPeakAnalyzer.h"
#include "Classes/Instance/IFactory.h"

#include <gtest/gtest.h>

// The engine's file analyser as the factory would give it: remembers the item it was given, or
// fails when asked to.
class TRecordingFileAnalyzer : public TUpdateObject, public virtual IPeakAnalyzer {
public:
  static const TInstanceObjectClass& ClassInfo() {
    static const auto info =
        TInstanceObjectClass::Declare<TRecordingFileAnalyzer, TUpdateObject>("TRecordingFileAnalyzer", {});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  explicit TRecordingFileAnalyzer(const Ref<IInstanceData>& iInstance) : TUpdateObject(iInstance) {}
  ~TRecordingFileAnalyzer() override { MarkDeleting(); }

  void Initialize(const Ref<IInterface>& iItem) override {
    // Throws before Item is stored, so a failed analyser holds no reference to the item.
    if (sFail) throw Exception("cannot analyse");
    Item = iItem;
  }
  bool GetData(TTimeValue, long double, TSingleArray&) override { return true; }
  void SetCacheData(int, int, const TPeakData&) override {}
  void ClearCache() override {}

  Ref<IInterface> Item;
  // Static because the factory makes the object inside the call under test, which leaves no
  // instance to configure beforehand. It is shared by all instances, so whoever sets it must clear
  // it again.
  static inline bool sFail = false;
};

// A container whose flattened content the test sets.
class TTestAggregateItem : public TCueablePlaylistItem, public virtual IAggregatedPlaylistItem {
public:
  using TCueablePlaylistItem::TCueablePlaylistItem;
  Ref<IMultiPlaylist> GetMultiPlaylist(const Ref<IPlaylist>&, int& oErrorCount) override {
    oErrorCount = 0;
    return Content;
  }
  Ref<IMultiPlaylist> GetCachedMultiPlaylist() override { return Content; }
  bool IsContentEmpty() override { return !Content || Content->GetCount() == 0; }
  void TakeContentChange() override {}

  // May stay null, which IsContentEmpty reports as empty. Both getters hand out this same
  // reference.
  Ref<IMultiPlaylist> Content;
};

class PeakAnalyzers : public TPlaylistTest {};

TEST_F(PeakAnalyzers, ItemsWithoutAudioOfTheirOwnGetTheDummyAnalyser) {
  const Ref<IPeakAnalyzer> analyzer = CreatePeakAnalyzerForItem(Instance(), Cueable("Song", 10));
  EXPECT_NE(dynamic_cast<TDummyPeakAnalyzer*>(analyzer.Get()), nullptr);
  EXPECT_NE(dynamic_cast<TDummyPeakAnalyzer*>(CreatePeakAnalyzerForItem(Instance(), nullptr).Get()), nullptr);
}

TEST_F(PeakAnalyzers, FileItemsGetTheFactorysAnalyserOrTheDummyWhenItFails) {
  const Ref<IPlaylistItem> file = MakeRef<TFilePlaylistItem>(Instance());
  // No analyser class registered yet.
  EXPECT_NE(dynamic_cast<TDummyPeakAnalyzer*>(CreatePeakAnalyzerForItem(Instance(), file).Get()), nullptr);

  // Has to come after the check above, which needs a factory that knows no analyser class. The
  // same file item now gets a different answer.
  Instance()->GetFactory()->RegisterClass(IPeakAnalyzer::IID, TRecordingFileAnalyzer::ClassInfo().CreateAdapter(), 0);
  const Ref<IPeakAnalyzer> analyzer = CreatePeakAnalyzerForItem(Instance(), file);
  auto* recording = dynamic_cast<TRecordingFileAnalyzer*>(analyzer.Get());
  ASSERT_NE(recording, nullptr);
  EXPECT_TRUE(recording->Item == Ref<IInterface>(file));

  // Raised just around the one creation. The exception from Initialize must not reach the caller;
  // the dummy takes the analyser's place.
  TRecordingFileAnalyzer::sFail = true;
  const Ref<IPeakAnalyzer> failed = CreatePeakAnalyzerForItem(Instance(), file);
  TRecordingFileAnalyzer::sFail = false;
  EXPECT_NE(dynamic_cast<TDummyPeakAnalyzer*>(failed.Get()), nullptr);
}

TEST_F(PeakAnalyzers, AContainerGetsAMultiAnalyserOverTheEntriesOfRegionZero) {
  const Ref<TTestAggregateItem> container = MakeRef<TTestAggregateItem>(Instance());
  const Ref<TMultiPlaylist> content = MakeRef<TMultiPlaylist>(Instance());
  // The fourth argument is the region: First and Second lie in region 0 and Elsewhere in region 1,
  // so two of the three entries are expected below.
  content->AddItem(Cueable("First", 10), 0, false, 0, 0, nullptr);
  content->AddItem(Cueable("Second", 10), 10, false, 0, 0, nullptr);
  content->AddItem(Cueable("Elsewhere", 10), 0, false, 1, 0, nullptr);
  container->Content = content;
  const Ref<IPeakAnalyzer> analyzer = CreatePeakAnalyzerForItem(Instance(), container);
  auto* multi = dynamic_cast<TMultiPeakAnalyzer*>(analyzer.Get());
  ASSERT_NE(multi, nullptr);
  EXPECT_EQ(multi->EntryCount(), 2);
  // Every entry is a dummy: a full block from each, final at once.
  TSingleArray data(4);
  EXPECT_TRUE(analyzer->GetData(0, 1, data));
  EXPECT_EQ(data, TSingleArray(4, 1.0f));
}
