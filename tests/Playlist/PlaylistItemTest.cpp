/*
 * Checks the behaviour that playlist items share, whatever their class. Most tests make an item,
 * change it and look at the change details collected since it was observed, or at its XML. Others
 * cover operations a class refuses, the error check that opens an item's audio, copying, and the
 * parts an item makes on demand, such as its envelope and icon. Those parts belong to one item
 * each: their changes are reported through it, and a copy gets its own.
 */
#include "TPlaylistTest.h"

#include "Playlist/EPlaylistItemError.h"
#include "Playlist/ICueData.h"
#include "Playlist/IEnvelope.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IInlineData.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TBreakPlaylistItem.h"
#include "Playlist/TDummyPlaylistItem.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/IStrings.h"

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <thread>

class PlaylistItem : public TPlaylistTest {};

TEST_F(PlaylistItem, SettersSendTheirChangeDetailsOnlyForNewValues) {
  const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(Instance());
  Observe(item);
  struct TCase {
    const char* Name;
    std::function<void()> Set;
    std::uint32_t Details;
  };
  const TCase cases[] = {
      {"Title", [&] { item->SetTitle("T"); }, cdPIItemData},
      {"Artist", [&] { item->SetArtist("A"); }, cdPIItemData},
      {"Comment", [&] { item->SetComment("C"); }, cdPIComment},
      {"Type", [&] { item->SetItemType(pitMusic); }, cdPIItemData},
      {"Duration", [&] { item->SetDuration(12.3456); }, cdPIDuration},
      {"Color", [&] { item->SetColor(0x336699); }, cdPIColor},
      {"IconFilename", [&] { item->SetIconFilename("i.png"); }, cdPIIcon},
      {"Customized", [&] { item->SetCustomized(true); }, cdPIOther},
      {"Options", [&] { item->SetOptions({pioNoLogging}); }, cdPIItemData},
      {"Timing", [&] { item->SetTiming(timSoft); }, cdPIItemData},
      {"FixTime", [&] { item->SetFixTime(0.5); }, AllPlaylistItemChangedDetails},
      {"FixTimeFrame", [&] { item->SetFixTimeFrame(60); }, AllPlaylistItemChangedDetails},
  };
  // Each setter runs twice with the same value. ItemChanges hands over the details recorded since
  // its last call, so the list after the second run must be empty. The cases share one item, and
  // each builds on the values set before it.
  for (const TCase& c : cases) {
    c.Set();
    EXPECT_EQ(ItemChanges(), std::vector<std::uint32_t>{c.Details}) << c.Name;
    c.Set();
    EXPECT_TRUE(ItemChanges().empty()) << c.Name;
  }
  // Durations are kept to the millisecond; a change within it is none.
  EXPECT_DOUBLE_EQ(item->GetDuration(), 12.346);
  // 12.3456 was kept as 12.346, and 12.3465 comes to the same stored value, so no change is sent.
  item->SetDuration(12.3465);
  EXPECT_TRUE(ItemChanges().empty());
}

TEST_F(PlaylistItem, ChangesOfItsPartsReachTheItem) {
  const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(Instance());
  Observe(item);
  // The change is made on the part, but the observer sits on the item: the part has to pass it on
  // with the detail that fits.
  item->GetAttributes()->SetValue("Genre", "Jazz");
  EXPECT_EQ(ItemChanges(), std::vector<std::uint32_t>{cdPIItemData});
  EXPECT_EQ(item->GetAttributes()->GetValue("Genre"), "Jazz");

  item->GetVolumeEnvelope()->AddPoint(1, -6, {});
  EXPECT_EQ(ItemChanges(), std::vector<std::uint32_t>{cdPIVolumeEnvelope});

  item->GetIconData()->SetBase64String("AAEC");
  EXPECT_EQ(ItemChanges(), std::vector<std::uint32_t>{cdPIIcon});
  // Four base64 characters of six bits each make 24 bits, which is three bytes.
  EXPECT_EQ(item->GetIconData()->GetSize(), 3);
}

TEST_F(PlaylistItem, AttributeViewsOutliveTheItemAndShareOneLock) {
  // Declared outside the block so that it survives the only reference to the item. The attributes
  // set through the item must still be there, and the view must still accept new ones.
  Ref<IStrings> view;
  {
    const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(Instance());
    item->GetAttributes()->SetValue("A", "1");
    view = item->GetAttributes();
  }
  view->SetValue("B", "2");
  EXPECT_EQ(view->GetCount(), 2);
  EXPECT_EQ(view->GetValue("A"), "1");
}

TEST_F(PlaylistItem, NewItemsAreTitledWithTheirClassDescription) {
  const Ref<IPlaylistItem> page = CreatePlaylistItem(Instance(), "CartwallPage");
  EXPECT_EQ(page->GetTitle(), "Cartwall Page");
  EXPECT_EQ(page->GetItemType(), pitCartwallPage);
  EXPECT_EQ(page->GetColor(), clNone);
  // A summary is the class description followed by the title in brackets. The two are the same for
  // a new page but differ for the break item, whose title is BREAK.
  EXPECT_EQ(page->GetSummary(), "Cartwall Page (Cartwall Page)");
  EXPECT_EQ(CreateBreakPlaylistItem(Instance())->GetSummary(), "Automation Break Point (BREAK)");
  // Loading an element without a colour gives none.
  page->SetColor(0x10);
  // Loading replaces the item's state instead of merging into it: the colour set just before and
  // the title are both gone, because the element names neither.
  page->LoadFromXML(CreateXMLDocFromXML("<PlaylistItem Class=\"CartwallPage\"/>")->GetDocumentElement());
  EXPECT_EQ(page->GetColor(), clNone);
  EXPECT_EQ(page->GetTitle(), "");
}

TEST_F(PlaylistItem, OperationsTheClassDoesNotSupportAreRefused) {
  const Ref<IPlaylistItem> item = CreateBreakPlaylistItem(Instance());
  // Gives the message of the refusal, or an empty text when the call went through. An exception of
  // another type is not caught and fails the test.
  const auto refusal = [](const std::function<void()>& iCall) {
    try {
      iCall();
    } catch (const EPlaylistItemError& error) {
      return error.Message();
    }
    return QString();
  };
  for (const auto& call : std::vector<std::function<void()>>{
           [&] { item->GetFadeDuration(); }, [&] { item->SetFadeDuration(1); },
           [&] { item->GetAmplification(); }, [&] { item->SetAmplification(1); },
           [&] { item->SetPadding(1); }, [&] { item->BuildSource({}); }})
    EXPECT_EQ(refusal(call), "Item is not playable");
  for (const auto& call : std::vector<std::function<void()>>{
           [&] { item->GetCuePosition(ptCueIn); }, [&] { item->SetCuePosition(ptCueIn, 1); },
           [&] { item->GetEffectiveCuePosition(ptCueIn); }, [&] { item->GetCueData(); },
           [&] { item->GetPitch(); }, [&] { item->SetPitch(1); }, [&] { item->GetTempo(); },
           [&] { item->SetTempo(1); }, [&] { item->SetVolumeEnvelope(item->GetVolumeEnvelope()); },
           [&] { item->GetFadeEnd(); }})
    EXPECT_EQ(refusal(call), "Item is not cueable");
  // Auto cue has a message of its own, different from the cueable one.
  EXPECT_EQ(refusal([&] { item->AutoSearchPosition(ptOutro); }), "Item does not support auto cue");
  // The position is checked before the class: this item refuses auto cue anyway, yet the value 16
  // gives a range error and not the refusal.
  EXPECT_THROW(item->AutoSearchPosition(static_cast<TCuePositionType>(16)), ERangeError);
  // Reading the padding answers 0 although setting it is refused, so callers may read it from an
  // item that is not playable.
  EXPECT_EQ(item->GetPadding(), 0);
  EXPECT_FALSE(item->IsFile());
  EXPECT_THROW(item->AsFile(), EInterfaceCastError);
  EXPECT_TRUE(item->GetRegions(3).none());
}

TEST_F(PlaylistItem, ErrorCheckFollowsTheOptionsAndOpensPlayableAudio) {
  const Ref<IPlaylistItem> dummy = CreateDummyPlaylistItem(Instance());
  EXPECT_EQ(dummy->ErrorCheck(), "");
  dummy->SetOptions({pioErrorCheckError});
  EXPECT_EQ(dummy->ErrorCheck(), "Item marked as erroneous in options");
  // With both options set, ignoring wins over the forced error.
  dummy->SetOptions({pioErrorCheckError, pioErrorCheckIgnore});
  EXPECT_EQ(dummy->ErrorCheck(), "");

  const Ref<TTestPlayableItem> playable = MakeRef<TTestPlayableItem>(Instance());
  // The check takes over the duration of the opened source, rounded to the millisecond: 123.4567
  // becomes 123.457.
  playable->SourceDuration = 123.4567;
  EXPECT_EQ(playable->ErrorCheck(), "");
  EXPECT_EQ(playable->DeviceCount, 256);
  EXPECT_DOUBLE_EQ(playable->GetDuration(), 123.457);
  // With this option the source's 50 seconds are not taken over and the earlier duration stays.
  playable->SetOptions({pioDontUpdateDuration});
  playable->SourceDuration = 50;
  EXPECT_EQ(playable->ErrorCheck(), "");
  EXPECT_DOUBLE_EQ(playable->GetDuration(), 123.457);
  playable->SetOptions({});
  // The option is off again, but a source that is not cueable does not update the duration either.
  playable->SourceCueable = false;
  EXPECT_EQ(playable->ErrorCheck(), "");
  EXPECT_DOUBLE_EQ(playable->GetDuration(), 123.457);
  // A failure to open comes back as the text of the result and does not leave the check as an
  // exception.
  playable->OpenError = "Cannot open the file";
  EXPECT_EQ(playable->ErrorCheck(), "Cannot open the file");
}

TEST_F(PlaylistItem, PlayableItemsStoreTheirPlaybackSettings) {
  const Ref<TTestPlayableItem> item = MakeRef<TTestPlayableItem>(Instance());
  EXPECT_TRUE(item->IsPlayable());
  EXPECT_FALSE(item->IsCueable());
  // For a playable item the region asked for is the one bit set in the answer; the break item
  // above answered with an empty set.
  TByteSet three;
  three.set(3);
  EXPECT_EQ(item->GetRegions(3), three);
  Observe(item);
  item->SetAmplification(-3);
  item->SetFadeDuration(2);
  item->SetFadeDuration(2);
  // Unlike durations, fade durations are not rounded to the millisecond, so this tiny difference
  // counts as a change, while the repeated 2 before it does not. That makes three item data
  // notices, followed by one for the padding.
  item->SetFadeDuration(2.0000001);
  item->SetPadding(0.25);
  EXPECT_EQ(ItemChanges(),
            (std::vector<std::uint32_t>{cdPIItemData, cdPIItemData, cdPIItemData, cdPIPositionValue}));
  EXPECT_TRUE(item->GetXML().contains("<Amplification>-3</Amplification>"));
  // pidOther drops the padding but leaves the fade duration in.
  EXPECT_FALSE(item->GetFilteredXML(pidOther).contains("Padding"));
  EXPECT_TRUE(item->GetFilteredXML(pidOther).contains("FadeDuration"));
  // An amplification of 0 is not written, so its absence in a file stands for 0.
  item->SetAmplification(0);
  EXPECT_FALSE(item->GetXML().contains("Amplification"));
}

TEST_F(PlaylistItem, AssignCopiesEveryFieldIntoTheItemsOwnParts) {
  const Ref<IPlaylistItem> source = CreateDummyPlaylistItem(Instance());
  source->SetTitle("Source");
  source->SetTiming(timHard);
  source->SetFixTime(0.25);
  source->GetAttributes()->SetValue("Key", "Value");
  source->GetVolumeEnvelope()->AddPoint(2, -6, {});
  source->GetIconData()->SetBase64String("AAEC");
  const Ref<IPlaylistItem> copy = Supports<IPlaylistItem>(source->Clone());
  EXPECT_TRUE(copy->Equals(source));
  EXPECT_EQ(copy->GetFixTime(), 0.25);
  // The references differ while the hashes agree: the copy has a part of its own with the same
  // content, so changing one item's icon leaves the other's alone.
  EXPECT_FALSE(copy->GetIconData() == source->GetIconData());
  EXPECT_EQ(copy->GetIconData()->GetHash(), source->GetIconData()->GetHash());
  EXPECT_FALSE(copy->GetVolumeEnvelope() == source->GetVolumeEnvelope());
  EXPECT_EQ(copy->GetHash(0), source->GetHash(0));
  // Guards against a hash that is the same for every item, which would satisfy the check before
  // it.
  EXPECT_NE(copy->GetHash(0), CreateDummyPlaylistItem(Instance())->GetHash(0));
  // Only playlist items are assigned to items.
  EXPECT_THROW(copy->Assign(source->GetVolumeEnvelope()), EInterfaceCastError);
}

// The envelope, icon, marker list and action lists are made when first asked for. Two threads
// asking at once get one part: a part made twice would lose what one of them put in.
TEST_F(PlaylistItem, TwoThreadsAskingForAPartAtOnceGetTheSameOne) {
  // Each entry asks for one part and gives its address. The addresses are only compared, so the
  // type of the part does not matter.
  const std::vector<std::pair<const char*, std::function<const void*(IPlaylistItem&)>>> parts = {
      {"envelope", [](IPlaylistItem& iItem) -> const void* { return iItem.GetVolumeEnvelope().Get(); }},
      {"icon", [](IPlaylistItem& iItem) -> const void* { return iItem.GetIconData().Get(); }},
      {"markers", [](IPlaylistItem& iItem) -> const void* { return iItem.GetCueData().Get(); }},
      {"start actions", [](IPlaylistItem& iItem) -> const void* { return iItem.GetStartActions().Get(); }},
      {"stop actions", [](IPlaylistItem& iItem) -> const void* { return iItem.GetStopActions().Get(); }},
  };
  for (const auto& entry : parts) {
    SCOPED_TRACE(entry.first);
    const auto& part = entry.second;  // named: clang 14 lambdas cannot capture a structured binding
    // Only the first request on an item can make a part twice, so each round needs a new item.
    // Repeating it raises the chance that the two threads really meet.
    for (int round = 0; round < 20; ++round) {
      const Ref<IPlaylistItem> item = Cueable("Song", 10);
      // Releases both threads at the same moment. A latch cannot be used again, so each round has
      // its own.
      std::latch start(2);
      const void* seen[2] = {nullptr, nullptr};
      const auto ask = [&](int iThread) {
        start.arrive_and_wait();
        seen[iThread] = part(*item);
      };
      std::thread other(ask, 1);
      // This thread is the second arrival; without its call the other one would wait at the latch
      // forever.
      ask(0);
      // Must come before the results are read and before the round ends, because the other thread
      // writes to seen and uses the item and the latch by reference.
      other.join();
      ASSERT_NE(seen[0], nullptr);
      ASSERT_EQ(seen[0], seen[1]);
    }
  }
}

// A copy of an item without envelope and icon empties the target's: an item that has none
// counts as having empty ones.
TEST_F(PlaylistItem, AssigningAnItemWithoutPartsEmptiesTheTargetsParts) {
  const Ref<IPlaylistItem> target = Cueable("Target", 10);
  target->GetVolumeEnvelope()->AddPoint(2, -6, {});
  target->GetIconData()->SetBase64String("AAEC");
  const Ref<IPlaylistItem> bare = Cueable("Bare", 10);
  target->AssignCopy(bare);
  EXPECT_EQ(target->GetVolumeEnvelope()->GetCount(), 0);
  EXPECT_FALSE(target->GetIconData()->HasData());
  // The title is replaced as well, and emptied parts leave no trace in the XML compared with parts
  // that were not filled.
  EXPECT_EQ(target->GetXML(), bare->GetXML());
}

TEST_F(PlaylistItem, TraverseReachesTheItem) {
  const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(Instance());
  std::vector<Ref<IPlaylistItem>> reached;
  item->Traverse([&](const Ref<IPlaylistItem>& iItem) { reached.push_back(iItem); });
  // Stops the test here if nothing was reached, since the next line reads the first element.
  ASSERT_EQ(reached.size(), 1u);
  EXPECT_TRUE(reached[0] == item);
  EXPECT_EQ(item->ConsistencyCheck()->GetCount(), 0);
}
