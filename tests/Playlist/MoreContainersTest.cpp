/*
 * Checks containers that turn their content into a timed layout: multi-track, region, news and ad
 * containers. The tests fill them with cueable items of known length and compare the resulting
 * multi-playlist as texts of title, offset and region. Changes in a content playlist reach the
 * container's duration through the message queue, so many tests wait until it is idle before they
 * read a duration. Copies made through XML, JSON or Clone are then held against the same
 * expectations. Fake devices record what is asked of them when a source is built.
 */
#include "TSourceTimerTest.h"

#include "Playlist/IMultiPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TAdContainerPlaylistItem.h"
#include "Playlist/TAdRegionContainerPlaylistItem.h"
#include "Playlist/TErrorPlaylistItem.h"
#include "Playlist/TMultiTrackContainerPlaylistItem.h"
#include "Playlist/TNewsContainerPlaylistItem.h"
#include "Playlist/TRegionContainerPlaylistItem.h"
#include "Playlist/TSlaveAudioSource.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"

namespace more_containers_test {

// "title@offset/region" for every entry of a multi-playlist.
QStringList Layout(const Ref<IMultiPlaylist>& iList) {
  // The level is not part of the text, so a test that cares about it has to read the metadata
  // itself.
  QStringList entries;
  for (int i = 0; i < iList->GetCount(); ++i) {
    const Ref<IMultiPlaylistItemMetadata> metadata = iList->GetMultiMetadata(i);
    entries.append(QStringLiteral("%1@%2/%3")
                       .arg(iList->GetItem(i)->GetTitle())
                       .arg(metadata->GetOffset())
                       .arg(metadata->GetRegion()));
  }
  return entries;
}

// Hands the element tree straight to the factory, without turning it into text and parsing it
// again.
Ref<IPlaylistItem> XMLRoundTrip(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem) {
  return CreatePlaylistItemFromXML(iInstance, iItem->GetXMLDoc()->GetDocumentElement());
}

// The same by way of the persistent object that Save returns, which is the JSON side of storage.
Ref<IPlaylistItem> JSONRoundTrip(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem) {
  return CreatePlaylistItemFromPersistentObject(iInstance, iItem->Save()->AsObject());
}

}  // namespace more_containers_test

using namespace more_containers_test;

class MoreContainers : public TSourceTimerTest {
protected:
  void SetUp() override {
    // The base comes first, because the devices below are made with its instance.
    TSourceTimerTest::SetUp();
    fDevice = MakeRef<TFakeEngineDevice>(Instance(), QStringLiteral("MAIN"));
    fNoAudio = MakeRef<TFakeEngineDevice>(Instance(), kNoAudioDeviceID);
    // Of the two devices, this one alone is entered in the instance's list, under the ID for no
    // audio. The main device is handed to BuildSource through Devices().
    Instance()->GetPlaybackDevices()->Add(Ref<IInterface>(static_cast<IPlaybackDevice*>(fNoAudio.Get())));
  }
  void TearDown() override {
    // Both references are dropped before the base tears down, so the fixture doesn't hold devices
    // beyond the instance they were made with.
    fDevice = nullptr;
    fNoAudio = nullptr;
    TSourceTimerTest::TearDown();
  }
  // Every entry is the same fake device, so its Calls list gathers the requests for all the
  // outputs in the order they were made.
  TPlaybackDeviceArray Devices(int iCount) const {
    return TPlaybackDeviceArray(static_cast<std::size_t>(iCount), Ref<IPlaybackDevice>(fDevice));
  }

  Ref<TFakeEngineDevice> fDevice;
  Ref<TFakeEngineDevice> fNoAudio;
};

TEST_F(MoreContainers, AMultiTrackContainerPlaysItsTracksWhereTheyLie) {
  const Ref<TMultiTrackContainerPlaylistItem> container = MakeRef<TMultiTrackContainerPlaylistItem>(Instance());
  EXPECT_EQ(container->GetTitle(), QStringLiteral("Multi-Track Container"));
  EXPECT_EQ(container->GetItemType(), pitContainer);
  // An empty multi-track container writes no Items element. The news container differs here and
  // writes one even without stories.
  EXPECT_FALSE(container->GetXML().contains("<Items"));
  container->GetPlaylist()->AddItem(Cueable("Bed", 120), 0, false, 0, 0, nullptr);
  // The numbers are offset 5, region 1 and level 2, with the expand flag between offset and
  // region.
  container->GetPlaylist()->AddItem(Cueable("Voice", 20), 5, false, 1, 2, nullptr);
  EXPECT_TRUE(WaitUntilMessagesIdle());
  // The end that lies furthest back counts: Bed ends at 0 + 120 and Voice at 5 + 20, so the
  // container lasts 120 s.
  EXPECT_DOUBLE_EQ(container->GetDuration(), 120);
  EXPECT_DOUBLE_EQ(container->GetEffectiveCuePosition(ptStartNext), 0);
  int errors = 0;
  EXPECT_EQ(Layout(container->GetMultiPlaylist(nullptr, errors)), (QStringList{"Bed@0/0", "Voice@5/1"}));
  for (const Ref<IPlaylistItem>& copy :
       {XMLRoundTrip(Instance(), container), JSONRoundTrip(Instance(), container)}) {
    const Ref<IMultiTrackContainerPlaylistItem> loaded = Supports<IMultiTrackContainerPlaylistItem>(copy);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Layout(loaded->GetPlaylist()), (QStringList{"Bed@0/0", "Voice@5/1"}));
    EXPECT_EQ(loaded->GetPlaylist()->GetMultiMetadata(1)->GetLevel(), 2);
    // A loaded copy has its duration at once, with no wait for the message queue.
    EXPECT_DOUBLE_EQ(copy->GetDuration(), 120);
  }
}

// No regions are configured here, so the container counts as empty for playback although region 1
// has an item. Its duration still takes that item in. Region numbers start at 1, and asking for
// content 0 throws.
TEST_F(MoreContainers, WithoutActiveRegionsARegionContainerPlaysNothing) {
  const Ref<TRegionContainerPlaylistItem> container = MakeRef<TRegionContainerPlaylistItem>(Instance());
  EXPECT_EQ(container->GetAutoFillMethod(), afmSilence);
  container->GetContent(1)->Add(Cueable("A", 60));
  EXPECT_TRUE(WaitUntilMessagesIdle());
  EXPECT_TRUE(container->IsContentEmpty());
  EXPECT_DOUBLE_EQ(container->GetDuration(), 60);
  EXPECT_THROW(container->HasContent(0), Exception);
}

class RegionContainers : public MoreContainers {
protected:
  // The place in Mapping is the output region and the value the content it plays: outputs 1 and 2
  // play content 1, output 3 plays content 2. Two contents are active, so anything from region 3
  // up is stored but not played.
  QByteArray InstanceSettings() const override { return "[Regions]\r\nActiveCount=2\r\nMapping=1,1,2\r\n"; }
};

TEST_F(RegionContainers, TheMappingSendsEachContentToItsOutputRegions) {
  const Ref<TRegionContainerPlaylistItem> container = MakeRef<TRegionContainerPlaylistItem>(Instance());
  container->GetContent(1)->Add(Cueable("A", 60));
  container->GetContent(2)->Add(Cueable("B", 60));
  container->GetContent(3)->Add(Cueable("C", 90));
  EXPECT_TRUE(WaitUntilMessagesIdle());
  // Region 3 lies beyond the active regions: kept and counted, not played.
  EXPECT_DOUBLE_EQ(container->GetDuration(), 90);
  // A appears twice because two outputs play content 1. C has no entry, yet its 90 s decide the
  // duration above.
  EXPECT_EQ(Layout(container->GetCachedMultiPlaylist()), (QStringList{"A@0/1", "A@0/2", "B@0/3"}));
  const Ref<IAudioSource> source = container->BuildSource(Devices(4));
  ASSERT_NE(dynamic_cast<TSlaveAudioSource*>(source.Get()), nullptr);
  // Calls are compared as a whole and in order, so an extra request to a device while the source
  // is being built would fail here too.
  EXPECT_EQ(fDevice->Calls, (std::vector<QString>{"multi 1 failsafe 0", "multi 2 failsafe 0"}));
  EXPECT_EQ(fNoAudio->Calls, std::vector<QString>{"multi 3 failsafe 0"});
  // The set of regions tells what is stored, so region 3 belongs to it although it isn't played.
  EXPECT_TRUE(container->GetRegions(0).test(3));
}

// Silence is the default fill. The second content lasts 3 * 10 = 30 s against 40 s for the
// longest, and the missing 10 s are shared between its two gaps. With 5 s each, Y starts at 15 and
// Z at 30, and Z ends together with A. Without filling, the items follow one another and Z starts
// at 20.
TEST_F(RegionContainers, SilenceGoesBetweenTheItemsOfShorterRegions) {
  const Ref<TRegionContainerPlaylistItem> container = MakeRef<TRegionContainerPlaylistItem>(Instance());
  container->GetContent(1)->Add(Cueable("A", 40));
  for (const char* title : {"X", "Y", "Z"}) container->GetContent(2)->Add(Cueable(title, 10));
  EXPECT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(Layout(container->GetCachedMultiPlaylist()),
            (QStringList{"A@0/1", "A@0/2", "X@0/3", "Y@15/3", "Z@30/3"}));
  container->SetAutoFillMethod(afmNone);
  int errors = 0;
  EXPECT_EQ(Layout(container->GetMultiPlaylist(nullptr, errors)).last(), QStringLiteral("Z@20/3"));
}

// B leaves 10 s open, which fillers of 4 s cover from 30, 34 and 38. The last would end at 42, so
// it has to be shortened by 2 s, either at its end or at its start.
TEST_F(RegionContainers, FillersFadeOutOrInWhenTheLongestRegionEnds) {
  const Ref<TRegionContainerPlaylistItem> container = MakeRef<TRegionContainerPlaylistItem>(Instance());
  container->GetContent(1)->Add(Cueable("A", 40));
  container->GetContent(2)->Add(Cueable("B", 30));
  container->SetFiller(Cueable("F", 4));
  container->SetAutoFillMethod(afmFillerFadeOut);
  int errors = 0;
  Ref<IMultiPlaylist> layout = container->GetMultiPlaylist(nullptr, errors);
  EXPECT_EQ(Layout(layout).mid(2), (QStringList{"B@0/3", "F@30/3", "F@34/3", "F@38/3"}));
  // The position counts from the start of the filler: 38 + 2 = 40, where A ends.
  EXPECT_DOUBLE_EQ(layout->GetItem(layout->GetCount() - 1)->GetCuePosition(ptFadeOut), 2);
  container->SetAutoFillMethod(afmFillerFadeIn);
  layout = container->GetMultiPlaylist(nullptr, errors);
  const Ref<IPlaylistItem> last = layout->GetItem(layout->GetCount() - 1);
  // With the fade-in the last filler skips its first 2 s. An offset marks the item's own zero, so
  // it is 38 - 2 = 36: the filler is heard from 38, and its fade-in is complete at 36 + 4 = 40.
  EXPECT_DOUBLE_EQ(last->GetCuePosition(ptCueIn), 2);
  EXPECT_DOUBLE_EQ(last->GetCuePosition(ptFadeIn), 4);
  EXPECT_EQ(Layout(layout).last(), QStringLiteral("F@36/3"));
  // The stored filler keeps its own cue positions.
  EXPECT_DOUBLE_EQ(container->GetFiller()->GetCuePosition(ptCueIn), 0);
}

// The same item lies in two contents and vanishes from both. A moves up to 0, and output 3 is left
// without any entry. No wait is needed, since GetMultiPlaylist works from the contents as they are
// now.
TEST_F(RegionContainers, ABlacklistedItemLeavesEveryRegion) {
  const Ref<TRegionContainerPlaylistItem> container = MakeRef<TRegionContainerPlaylistItem>(Instance());
  const Ref<IPlaylistItem> shared = Cueable("S", 10);
  container->GetContent(1)->Add(shared);
  container->GetContent(1)->Add(Cueable("A", 10));
  container->GetContent(2)->Add(shared);
  const Ref<IPlaylist> blacklist = CreatePlaylist(Instance());
  blacklist->Add(shared);
  int errors = 0;
  EXPECT_EQ(Layout(container->GetMultiPlaylist(blacklist, errors)), (QStringList{"A@0/1", "A@0/2"}));
}

TEST_F(RegionContainers, RoundTripsItsRegionsAndFiller) {
  const Ref<TRegionContainerPlaylistItem> container = MakeRef<TRegionContainerPlaylistItem>(Instance());
  container->GetContent(1)->Add(Cueable("A", 40));
  // Region 7 lies beyond the two active ones, so this shows that saving doesn't depend on what can
  // be played.
  container->GetContent(7)->Add(Cueable("G", 30));
  // Asking for a content creates an empty one as needed. Such a region must not be saved, hence
  // the count of two below and the HasContent(9) check on each copy.
  container->GetContent(9);
  container->SetFiller(Cueable("F", 4));
  container->SetAutoFillMethod(afmFillerFadeIn);
  const QString xml = container->GetXML();
  EXPECT_EQ(xml.count("<RegionContent"), 2) << xml.toStdString();
  // With this filter bit set, both the contents and the filler are left out of the XML.
  EXPECT_FALSE(container->GetFilteredXML(pidContainerContent).contains("RegionContent"));
  EXPECT_FALSE(container->GetFilteredXML(pidContainerContent).contains("<Filler"));
  for (const Ref<IPlaylistItem>& copy :
       {XMLRoundTrip(Instance(), container), JSONRoundTrip(Instance(), container),
        Supports<IPlaylistItem>(container->Clone())}) {
    const Ref<IRegionContainerPlaylistItem> loaded = Supports<IRegionContainerPlaylistItem>(copy);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetAutoFillMethod(), afmFillerFadeIn);
    EXPECT_EQ(loaded->GetContent(7)->GetItem(0)->GetTitle(), QStringLiteral("G"));
    EXPECT_TRUE(loaded->HasContent(1));
    EXPECT_FALSE(loaded->HasContent(9));
    EXPECT_EQ(loaded->GetFiller()->GetTitle(), QStringLiteral("F"));
    // The longest region decides: 40 s for A against 30 s for G, whose region isn't active.
    EXPECT_DOUBLE_EQ(copy->GetDuration(), 40);
  }
  const Ref<IPersistentObject> json = container->Save()->AsObject();
  Ref<IPersistentObject> contents;
  ASSERT_TRUE(json->FindObject("Content", contents));
  // The JSON form leaves out the empty region 9 as well.
  EXPECT_EQ(contents->GetCount(), 2);
  // Regions that are no number, or 0, are skipped.
  const Ref<IPlaylistItem> odd = CreatePlaylistItemFromXML(
      Instance(), CreateXMLDocFromXML("<PlaylistItem Class=\"RegionContainer\"><RegionContent Region=\"abc\"/>"
                                      "<RegionContent Region=\"0\"/></PlaylistItem>")
                      ->GetDocumentElement());
  EXPECT_TRUE(Supports<IRegionContainerPlaylistItem>(odd)->GetRegions(0).none());
}

class NewsContainers : public MoreContainers {
protected:
  // Gives a news container with stories N1, N2 and so on, 20 s long, and with no opener, bed,
  // bumper or closer. A test adds the roles it needs.
  Ref<TNewsContainerPlaylistItem> Bulletin(int iStories) {
    const Ref<TNewsContainerPlaylistItem> news = MakeRef<TNewsContainerPlaylistItem>(Instance());
    for (int i = 1; i <= iStories; ++i) {
      const Ref<IPlaylistItem> story = Cueable(QStringLiteral("N%1").arg(i), 20);
      // Set so that it can be ignored: if the layout kept this cue-out, each following story would
      // start 2 s too early.
      story->SetCuePosition(ptCueOut, 18);
      news->GetContent()->Add(story);
    }
    return news;
  }
  QStringList LayoutOf(const Ref<TNewsContainerPlaylistItem>& iNews) {
    int errors = 0;
    return Layout(iNews->GetMultiPlaylist(nullptr, errors));
  }
};

// The opener runs from 0 to 5, and the stories start there. The bed's cue-in is at 2, so its
// offset is 5 - 2 = 3. Bumpers stand between stories, not before the first or after the last, and
// the closer follows at 5 + 66 = 71.
TEST_F(NewsContainers, LaysOutOpenerStoriesWithBumpersBedAndCloser) {
  const Ref<TNewsContainerPlaylistItem> news = Bulletin(3);
  EXPECT_EQ(news->GetTitle(), QStringLiteral("News"));
  EXPECT_EQ(news->GetItemType(), pitNews);
  news->SetItem(ncirOpener, Cueable("O", 5));
  const Ref<IPlaylistItem> bed = Cueable("Bed", 300, 2);
  news->SetItem(ncirMusicBed, bed);
  news->SetItem(ncirBumper, Cueable("Bu", 3));
  news->SetItem(ncirCloser, Cueable("K", 4));
  const Ref<IMultiPlaylist> layout = [&] {
    int errors = 0;
    return news->GetMultiPlaylist(nullptr, errors);
  }();
  // The stories' own cue-outs are cleared: each plays 20 s; D = 3 * 20 + 2 * 3 = 66.
  EXPECT_EQ(Layout(layout), (QStringList{"O@0/0", "Bed@3/0", "N1@5/0", "Bu@25/0", "N2@28/0", "Bu@48/0",
                                         "N3@51/0", "K@71/0"}));
  // Counted from the bed's own zero: cue-in 2 plus 66 s of stories is 68, and 3 + 68 = 71 is where
  // the closer starts.
  EXPECT_DOUBLE_EQ(layout->GetItem(1)->GetCuePosition(ptFadeOut), 68);
  // The layout changes cue positions on copies, so the story in the container still has its
  // cue-out.
  EXPECT_DOUBLE_EQ(news->GetContent()->GetItem(0)->GetCuePosition(ptCueOut), 18);
  // A bed with a StartNext lets the stories begin there.
  bed->SetCuePosition(ptStartNext, 4);
  const QStringList shifted = LayoutOf(news);
  // The bed stays at 3 and its StartNext is at 4, so the first story starts at 7 and the closer at
  // 7 + 66 = 73.
  EXPECT_EQ(shifted.mid(1, 2), (QStringList{"Bed@3/0", "N1@7/0"}));
  EXPECT_EQ(shifted.last(), QStringLiteral("K@73/0"));
  // The fade-out went to the bed's copy in the layout, not to the bed itself.
  EXPECT_EQ(bed->GetCuePosition(ptFadeOut), 0);
  EXPECT_EQ(LayoutOf(Bulletin(1)), QStringList{"N1@0/0"});
}

TEST_F(NewsContainers, FollowsChangesOfItsStories) {
  const Ref<TNewsContainerPlaylistItem> news = Bulletin(2);
  EXPECT_TRUE(WaitUntilMessagesIdle());
  EXPECT_DOUBLE_EQ(news->GetDuration(), 40);
  news->GetContent()->Add(Cueable("N3", 30));
  EXPECT_TRUE(WaitUntilMessagesIdle());
  EXPECT_DOUBLE_EQ(news->GetDuration(), 70);
  news->SetItem(ncirBumper, Cueable("Bu", 3));
  // Two gaps between three stories take 2 * 3 = 6 s more. A change of role counts at once, unlike
  // a new story, which has to pass through the message queue first.
  EXPECT_DOUBLE_EQ(news->GetDuration(), 76);
}

// The error item and the break are skipped and counted as two errors. The one bumper stands
// between the stories that are left, which gives 20 + 3 + 20 = 43 s. The source is still built,
// but carries a warning.
TEST_F(NewsContainers, StoriesThatCannotPlayAreLeftOutAndCounted) {
  const Ref<TNewsContainerPlaylistItem> news = Bulletin(1);
  news->GetContent()->Add(MakeRef<TErrorPlaylistItem>(Instance()));
  news->GetContent()->Add(CreateBreakPlaylistItem(Instance()));
  news->GetContent()->Add(Cueable("N2", 20));
  news->SetItem(ncirBumper, Cueable("Bu", 3));
  int errors = 0;
  EXPECT_EQ(Layout(news->GetMultiPlaylist(nullptr, errors)), (QStringList{"N1@0/0", "Bu@20/0", "N2@23/0"}));
  EXPECT_EQ(errors, 2);
  EXPECT_DOUBLE_EQ(news->GetDuration(), 43);
  EXPECT_TRUE(news->BuildSource(Devices(1))->GetOptions().Contains(asoWarning));
}

TEST_F(NewsContainers, RoundTripsItsStoriesAndRoles) {
  const Ref<TNewsContainerPlaylistItem> empty = MakeRef<TNewsContainerPlaylistItem>(Instance());
  EXPECT_TRUE(empty->GetXML().contains("<Items"));
  Ref<IPersistentArray> none;
  EXPECT_TRUE(empty->Save()->AsObject()->FindArray("Items", none));
  const Ref<TNewsContainerPlaylistItem> news = Bulletin(2);
  news->SetItem(ncirBumper, Cueable("Bu", 3));
  news->SetItem(ncirCloser, Cueable("K", 4));
  for (const Ref<IPlaylistItem>& copy :
       {XMLRoundTrip(Instance(), news), JSONRoundTrip(Instance(), news), Supports<IPlaylistItem>(news->Clone())}) {
    const Ref<INewsContainerPlaylistItem> loaded = Supports<INewsContainerPlaylistItem>(copy);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetContent()->GetCount(), 2);
    EXPECT_EQ(loaded->GetItem(ncirBumper)->GetTitle(), QStringLiteral("Bu"));
    EXPECT_EQ(loaded->GetItem(ncirCloser)->GetTitle(), QStringLiteral("K"));
    EXPECT_FALSE(loaded->GetItem(ncirOpener));
    // The copy has a closer of its own, so changing one container doesn't reach the other.
    EXPECT_NE(loaded->GetItem(ncirCloser), news->GetItem(ncirCloser));
    // Two stories, one bumper and the closer: 20 + 3 + 20 + 4 = 47.
    EXPECT_DOUBLE_EQ(copy->GetDuration(), 47);
  }
}

TEST_F(MoreContainers, AdContainersCarryTheKeysOfTheirBreak) {
  const Ref<TAdContainerPlaylistItem> ad = MakeRef<TAdContainerPlaylistItem>(Instance());
  const Ref<TAdRegionContainerPlaylistItem> regional = MakeRef<TAdRegionContainerPlaylistItem>(Instance());
  for (const Ref<IPlaylistItem>& item : {Ref<IPlaylistItem>(ad), Ref<IPlaylistItem>(regional)}) {
    EXPECT_EQ(item->GetTitle(), QStringLiteral("Advertising"));
    EXPECT_EQ(item->GetItemType(), pitAdvertising);
    EXPECT_TRUE(item->GetOptions().Contains(pioFailsafeContainerPlayback));
    const QString xml = item->GetXML();
    // Keys that haven't been set are not written.
    for (const char* key : {"AdDatabase", "AdSlot", "AdBlock", "RegionMapping"}) EXPECT_FALSE(xml.contains(key));
    const Ref<IAdContainer> keys = Supports<IAdContainer>(item);
    ASSERT_TRUE(keys);
    keys->SetAdDatabase("{DB}");
    keys->SetAdSlot(EncodeDateTime(2024, 1, 15, 14, 0, 0));
    keys->SetAdBlock(2);
    // Observing starts after the first round of setters, so that just the repeated SetAdBlock
    // could be reported. Setting the same value again must not count as a change.
    Observe(item);
    keys->SetAdBlock(2);
    EXPECT_TRUE(ItemChanges().empty());
    for (const Ref<IPlaylistItem>& copy : {XMLRoundTrip(Instance(), item), JSONRoundTrip(Instance(), item)}) {
      const Ref<IAdContainer> loaded = Supports<IAdContainer>(copy);
      ASSERT_TRUE(loaded);
      EXPECT_EQ(loaded->GetAdDatabase(), QStringLiteral("{DB}"));
      EXPECT_EQ(loaded->GetAdSlot(), EncodeDateTime(2024, 1, 15, 14, 0, 0));
      EXPECT_EQ(loaded->GetAdBlock(), 2);
      EXPECT_EQ(copy->GetObjectClassID(), item->GetObjectClassID());
    }
  }
  // Checked outside the loop, because the mapping is reached through IAdContainerPlaylistItem and
  // not through the IAdContainer that both classes share.
  ad->SetRegionMapping("2");
  EXPECT_TRUE(ad->GetXML().contains("RegionMapping=\"2\""));
  EXPECT_EQ(Supports<IAdContainerPlaylistItem>(XMLRoundTrip(Instance(), ad))->GetRegionMapping(), QStringLiteral("2"));
}
