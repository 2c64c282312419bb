/*
 * Checks how container items turn their content into one layout, how durations follow from it, and
 * which sources are built on which devices. The fixture supplies two fake devices that write down
 * each multi source asked of them: fDevice, which the tests pass to BuildSource, and fNoAudio,
 * which is found through the instance's device list. Content changes reach a container as
 * messages, so a test that changes content waits for idle queues before it reads durations or
 * counts layouts. Hook containers lay out copies with "[HOOK] " before the title, so most tests
 * compare lists of titles.
 */
#include "TSourceTimerTest.h"

#include "Playlist/IMultiPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TAutoHookContainerMarkerPlaylistItem.h"
#include "Playlist/TAutoHookContainerPlaylistItem.h"
#include "Playlist/TContainerPlaylistItem.h"
#include "Playlist/TErrorPlaylistItem.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Playlist/THookContainerPlaylistItem.h"
#include "Playlist/TMultiTrackContainerPlaylistItem.h"
#include "Playlist/TSlaveAudioSource.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Files/IFileManager.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QRegularExpression>

#include <functional>

namespace {

// Works for layouts and for the items of a built source as well as for plain playlists, so
// expected orders can be written as lists of titles.
QStringList Titles(const Ref<IPlaylist>& iList) {
  QStringList titles;
  for (int i = 0; i < iList->GetCount(); ++i) titles.append(iList->GetItem(i)->GetTitle());
  return titles;
}

}  // namespace

// Containers on fake engine devices, with a no-audio device among the instance's devices.
class ContainerItems : public TSourceTimerTest {
protected:
  void SetUp() override {
    TSourceTimerTest::SetUp();
    // Must come after the base setup, which makes the instance used here.
    Instance()->GetFileManager()->SetEnabled(false);
    fDevice = MakeRef<TFakeEngineDevice>(Instance(), QStringLiteral("MAIN"));
    fNoAudio = MakeRef<TFakeEngineDevice>(Instance(), kNoAudioDeviceID);
    // Only the no-audio device goes into the instance's list, where the container has to find it
    // by its ID; fDevice is handed over directly.
    Instance()->GetPlaybackDevices()->Add(Ref<IInterface>(static_cast<IPlaybackDevice*>(fNoAudio.Get())));
  }
  void TearDown() override {
    // The devices were made for the instance, so they are released before the base class tears
    // down.
    fDevice = nullptr;
    fNoAudio = nullptr;
    TSourceTimerTest::TearDown();
  }
  Ref<IPlaylistItem> File(const QString& iName, TTimeValue iDuration) {
    const Ref<TFilePlaylistItem> item = MakeRef<TFilePlaylistItem>(Instance());
    item->SetFilename(iName);
    item->SetTitle(iName);
    item->SetDuration(iDuration);
    // The device is told the same duration as the item, so that a source opened for the file
    // agrees with what the item claims.
    fDevice->FileDurations[iName] = iDuration;
    return item;
  }
  Ref<IPlaylistItem> Song(const QString& iTitle) { return Cueable(iTitle, 200); }
  // The position in the array is the region, and each holds the same device. What a region was
  // asked to play therefore shows in fDevice->Calls, and a region sent elsewhere shows by its
  // absence.
  TPlaybackDeviceArray Devices(int iCount = 1) const {
    TPlaybackDeviceArray devices(static_cast<std::size_t>(iCount), Ref<IPlaybackDevice>(fDevice));
    return devices;
  }
  static TFakeMultiSource& Multi(const Ref<IAudioSource>& iSource) {
    // A cast to a reference throws when the source is of another kind, so a wrong source fails the
    // test instead of giving a null pointer.
    return dynamic_cast<TFakeMultiSource&>(*iSource.Get());
  }

  Ref<TFakeEngineDevice> fDevice;
  Ref<TFakeEngineDevice> fNoAudio;
};

// A plain container tells its durations from its content without laying it out: a listed or
// stored container never needs the layout, which is made when first read, with the same durations.
TEST_F(ContainerItems, APlainContainerLaysOutOnlyWhenItsLayoutIsRead) {
  // The item is 50 long. The paddings used, 35 and 70, lie on either side of that, so both a
  // shorter and a longer padding are covered.
  const auto padded = [&](TTimeValue iPadding) {
    const Ref<IPlaylistItem> item = Cueable("P", 50, 1);
    item->SetPadding(iPadding);
    return item;
  };
  const auto nested = [&] {
    const Ref<TContainerPlaylistItem> inner = MakeRef<TContainerPlaylistItem>(Instance());
    inner->GetPlaylist()->Add(Cueable("N1", 30, 4));
    inner->GetPlaylist()->Add(padded(35));
    return Ref<IPlaylistItem>(inner);
  };
  const struct {
    const char* Name;
    // A function rather than a list, so that each case makes its items when its turn comes, before
    // the layout count is read.
    std::function<QList<Ref<IPlaylistItem>>()> Content;
    bool Nested;
  } cases[] = {
      {"in a row, with cue-ins", [&] { return QList<Ref<IPlaylistItem>>{Cueable("A", 40, 3), Cueable("B", 10)}; }, false},
      {"padded and an error item",
       [&] {
         return QList<Ref<IPlaylistItem>>{Cueable("A", 40, 3), padded(70),
                                          TErrorPlaylistItem::CreateWithMessage(Instance(), "gone"), Cueable("B", 10)};
       },
       false},
      {"a container inside", [&] { return QList<Ref<IPlaylistItem>>{Cueable("A", 40, 3), nested(), Cueable("B", 10)}; },
       true},
  };
  for (const auto& test : cases) {
    const QList<Ref<IPlaylistItem>> content = test.Content();
    ASSERT_TRUE(WaitUntilMessagesIdle());
    // The count is shared by all containers, so it means something only as a difference, taken
    // while no messages are under way.
    const std::int64_t before = TAggregatedPlaylistItem::FlatteningCount();
    const Ref<TContainerPlaylistItem> container = MakeRef<TContainerPlaylistItem>(Instance());
    for (const Ref<IPlaylistItem>& item : content) container->GetPlaylist()->Add(item);
    ASSERT_TRUE(WaitUntilMessagesIdle());
    // The count is not checked for a container inside another; there only the durations must
    // agree.
    if (!test.Nested) {
      EXPECT_EQ(TAggregatedPlaylistItem::FlatteningCount(), before) << test.Name;
    }
    // The order matters: both durations are read before the layout is asked for, so they come from
    // the content alone. Reading the layout first would compare it with itself.
    const TTimeValue duration = container->GetDuration();
    const TTimeValue effectiveDuration = container->GetEffectiveCuePosition(ptStartNext);
    EXPECT_GT(duration, 0) << test.Name;
    const Ref<IMultiPlaylist> layout = container->GetCachedMultiPlaylist();
    EXPECT_DOUBLE_EQ(layout->GetDuration(), duration) << test.Name;
    EXPECT_DOUBLE_EQ(layout->GetEffectiveDuration(), effectiveDuration) << test.Name;
    // A second read gives the same object, so the layout is kept and not made again.
    EXPECT_EQ(container->GetCachedMultiPlaylist(), layout) << test.Name;
  }
}

// Content exchanged in one update for items of the same lengths leaves the durations as they were;
// the container and the one above lay out again all the same, with the new items (the new item and
// the inner container's new layout may be made where the freed ones were).
TEST_F(ContainerItems, AContainerAboveSeesContentExchangedForItemsOfTheSameLengths) {
  const Ref<TContainerPlaylistItem> inner = MakeRef<TContainerPlaylistItem>(Instance());
  inner->GetPlaylist()->Add(Cueable("A", 40, 3));
  inner->GetPlaylist()->Add(Cueable("B", 10));
  const Ref<TContainerPlaylistItem> outer = MakeRef<TContainerPlaylistItem>(Instance());
  outer->GetPlaylist()->Add(Ref<IPlaylistItem>(inner));
  outer->GetPlaylist()->Add(Cueable("C", 20));
  ASSERT_TRUE(WaitUntilMessagesIdle());
  // This read makes both containers keep a layout; without it there would be no old layout that
  // could wrongly survive the exchange.
  EXPECT_EQ(Titles(outer->GetCachedMultiPlaylist()), (QStringList{"A", "B", "C"}));
  {
    // Without the guard the deletion would be announced by itself, with a shorter duration in
    // between. In one update, D replaces A with the same length 40 and cue-in 3, and no duration
    // gives the change away.
    TUpdateGuard guard(*inner->GetPlaylist());
    inner->GetPlaylist()->Delete(0);
    inner->GetPlaylist()->Insert(0, Cueable("D", 40, 3));
  }
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(Titles(inner->GetCachedMultiPlaylist()), (QStringList{"D", "B"}));
  EXPECT_EQ(Titles(outer->GetCachedMultiPlaylist()), (QStringList{"D", "B", "C"}));
}

TEST_F(ContainerItems, ANewContainerIsEmptyAndSavesNoContent) {
  const Ref<TContainerPlaylistItem> container = MakeRef<TContainerPlaylistItem>(Instance());
  EXPECT_EQ(container->GetTitle(), QStringLiteral("Container"));
  EXPECT_EQ(container->GetItemType(), pitContainer);
  EXPECT_DOUBLE_EQ(container->GetInnerFadeDuration(), 2);
  EXPECT_TRUE(container->IsContentEmpty());
  EXPECT_TRUE(container->GetRegions(3).none());
  const QString xml = container->GetXML();
  // The character after the name keeps the pattern from matching longer element names that merely
  // begin with Playlist.
  EXPECT_FALSE(xml.contains(QRegularExpression("<Playlist[ />]"))) << xml.toStdString();
  EXPECT_FALSE(xml.contains("InnerFadeDuration"));
  // An empty container has nothing to play, so building throws instead of returning a silent
  // source.
  EXPECT_THROW(container->BuildSource(Devices()), EContainerIsEmpty);
}

TEST_F(ContainerItems, ContentChangesReachTheDurationsAndRoundTripWithoutMetadata) {
  const Ref<TContainerPlaylistItem> container = MakeRef<TContainerPlaylistItem>(Instance());
  container->GetPlaylist()->Add(File("a.mp3", 60));
  const Ref<IPlaylistItem> second = File("b.mp3", 60);
  container->GetPlaylist()->Add(second);
  EXPECT_TRUE(WaitUntilMessagesIdle());
  // Two files of 60 in a row. The cue-out set on the second one further down cuts it to 30, which
  // gives 60 + 30 = 90.
  EXPECT_DOUBLE_EQ(container->GetDuration(), 120);
  EXPECT_TRUE(container->GetRegions(3).test(3));
  // The automatic StartNext lies at the content's effective end until one is set.
  EXPECT_DOUBLE_EQ(container->GetEffectiveCuePosition(ptStartNext), 120);
  container->SetCuePosition(ptStartNext, 110);
  EXPECT_DOUBLE_EQ(container->GetEffectiveCuePosition(ptStartNext), 110);
  second->SetCuePosition(ptCueOut, 30);
  EXPECT_TRUE(WaitUntilMessagesIdle());
  EXPECT_DOUBLE_EQ(container->GetDuration(), 90);
  // Start times count from the container's start.
  container->GetPlaylist()->SetBaseTime(0.5);
  EXPECT_TRUE(WaitUntilMessagesIdle());
  EXPECT_NEAR(container->GetPlaylist()->GetStartTime(1, sttCalculated) * 86400, 60, 1e-3);

  const QString xml = container->GetXML();
  EXPECT_FALSE(xml.contains("UniqueID")) << xml.toStdString();
  const Ref<IPlaylistItem> loaded =
      CreatePlaylistItemFromXML(Instance(), container->GetXMLDoc()->GetDocumentElement());
  const Ref<IContainerPlaylistItem> copy = Supports<IContainerPlaylistItem>(loaded);
  ASSERT_TRUE(copy);
  EXPECT_EQ(Titles(copy->GetPlaylist()), (QStringList{"a.mp3", "b.mp3"}));
  // The cue-out survives the round trip; without it the copy would be 120 long.
  EXPECT_DOUBLE_EQ(loaded->GetDuration(), 90);
}

TEST_F(ContainerItems, AFailsafeContainerLeavesOutWhatDoesNotOpenAndWarns) {
  const Ref<TContainerPlaylistItem> container = MakeRef<TContainerPlaylistItem>(Instance());
  container->SetOptions({pioFailsafeContainerPlayback});
  container->GetPlaylist()->Add(File("a.mp3", 60));
  container->GetPlaylist()->Add(File("bad.mp3", 45));
  container->GetPlaylist()->Add(File("c.mp3", 30));
  // The device refuses this file, while the item itself still looks sound to the container.
  fDevice->Failing = {"bad.mp3"};
  const Ref<IAudioSource> source = container->BuildSource(Devices());
  EXPECT_TRUE(source->GetOptions().Contains(asoWarning));
  EXPECT_EQ(Titles(Multi(source).Items), (QStringList{"a.mp3", "c.mp3"}));
  // The item that failed to open still counts: 60 + 45 + 30 = 135, although the source plays only
  // 90 of it. The duration belongs to the content, not to one attempt at building.
  EXPECT_DOUBLE_EQ(container->GetDuration(), 135);
  EXPECT_EQ(LogLines().filter("Error opening").size(), 1);
  EXPECT_TRUE(LogLines().contains("Warning:Error opening bad.mp3: cannot open bad.mp3"))
      << LogLines().join('\n').toStdString();

  // Without the option the device's own error comes through unchanged and no source is built.
  container->SetOptions({});
  EXPECT_THROW(
      try { container->BuildSource(Devices()); } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("cannot open bad.mp3"));
        throw;
      },
      Exception);
  container->SetOptions({pioFailsafeContainerPlayback});
  // Leaving out what fails has a limit: when nothing opens, the failsafe container throws just as
  // an empty one does.
  fDevice->Failing = {"a.mp3", "bad.mp3", "c.mp3"};
  EXPECT_THROW(container->BuildSource(Devices()), EContainerIsEmpty);
}

TEST_F(ContainerItems, ErrorItemsAreSkippedAndMarkTheSource) {
  const Ref<TContainerPlaylistItem> container = MakeRef<TContainerPlaylistItem>(Instance());
  const Ref<IPlaylistItem> marked = File("a.mp3", 60);
  container->GetPlaylist()->Add(marked);
  container->GetPlaylist()->Add(MakeRef<TErrorPlaylistItem>(Instance()));
  // Dummy items are refused when they are added, whereas error items are accepted and dropped
  // later, when the source is built.
  EXPECT_THROW(container->GetPlaylist()->Add(Dummy("dummy")), EMessage);
  const Ref<IAudioSource> source = container->BuildSource(Devices());
  EXPECT_EQ(Multi(source).Items->GetCount(), 1);
  EXPECT_TRUE(source->GetOptions().Contains(asoWarning));
  marked->SetOptions({pioErrorCheckError});
  // The container passes on the finding of its content, with the item's summary in front to tell
  // which one it was.
  EXPECT_TRUE(container->ErrorCheck().startsWith(marked->GetSummary() + ": Item marked as erroneous in options"));
}

TEST_F(ContainerItems, ARegionBeyondTheActiveOnesPlaysOnTheNoAudioDevice) {
  const Ref<TMultiTrackContainerPlaylistItem> container = MakeRef<TMultiTrackContainerPlaylistItem>(Instance());
  // The fourth argument is the region.
  container->GetPlaylist()->AddItem(File("a.mp3", 60), 0, false, 0, 0, nullptr);
  // Content in region 0 only: the device's multi source itself.
  Ref<IAudioSource> source = container->BuildSource(Devices(2));
  EXPECT_EQ(fDevice->Calls, std::vector<QString>{"multi 0 failsafe 0"});
  EXPECT_EQ(source->GetRegion(), 0);
  container->GetPlaylist()->AddItem(File("b.mp3", 30), 5, false, 2, 0, nullptr);
  // Forget the first build, so that the lists below show the second one alone.
  fDevice->Calls.clear();
  source = container->BuildSource(Devices(3));
  // Two regions need two multi sources, and a slave source joins them. Its duration is that of the
  // longer part, 60.
  ASSERT_NE(dynamic_cast<TSlaveAudioSource*>(source.Get()), nullptr);
  EXPECT_DOUBLE_EQ(source->GetDuration(), 60);
  EXPECT_EQ(fDevice->Calls, std::vector<QString>{"multi 0 failsafe 0"});
  // Devices(3) offers fDevice for region 2 as well, but the region is not active, so the no-audio
  // device is used in its place.
  EXPECT_EQ(fNoAudio->Calls, std::vector<QString>{"multi 2 failsafe 0"});
  EXPECT_EQ(fNoAudio->Built.back()->GetRegion(), 2);
  // A main device that plays every region itself builds one source, never failsafe.
  Instance()->SetOptions(Instance()->GetOptions() + TGlobalOptions{goFailsafeContainers});
  const Ref<TFakeEngineDevice> regions =
      MakeRef<TFakeEngineDevice>(Instance(), QStringLiteral("REGIONS"), TPlaybackDeviceCapabilities{pdcMultiRegion});
  source = container->BuildSource({Ref<IPlaybackDevice>(regions)});
  // The failsafe option is on, yet this device is asked for a source that is not failsafe. With a
  // source for each region the same option gives "failsafe 1", as in the ActiveRegions test.
  EXPECT_EQ(regions->Calls, std::vector<QString>{"multi-region failsafe 0"});
}

class ActiveRegions : public ContainerItems {
protected:
  // With a count of 2, regions 0 and 1 are active, and region 3 used below is not.
  QByteArray InstanceSettings() const override { return "[Regions]\r\nActiveCount=2\r\n"; }
};

TEST_F(ActiveRegions, OnlyActiveRegionsPlayOnTheirDevices) {
  const Ref<TMultiTrackContainerPlaylistItem> container = MakeRef<TMultiTrackContainerPlaylistItem>(Instance());
  container->GetPlaylist()->AddItem(File("a.mp3", 60), 0, false, 1, 0, nullptr);
  container->GetPlaylist()->AddItem(File("b.mp3", 60), 0, false, 3, 0, nullptr);
  Instance()->SetOptions(Instance()->GetOptions() + TGlobalOptions{goFailsafeContainers});
  // Region 1 plays on its own device and region 3 goes to the no-audio device, although Devices(5)
  // has an entry for it. Region 0 has no content, so no source is asked for it.
  container->BuildSource(Devices(5));
  EXPECT_EQ(fDevice->Calls, std::vector<QString>{"multi 1 failsafe 1"});
  EXPECT_EQ(fNoAudio->Calls, std::vector<QString>{"multi 3 failsafe 1"});
}

TEST_F(ContainerItems, HookContainersPlayOpenerHooksSweepersAndCloser) {
  const Ref<THookContainerPlaylistItem> container =
      MakeRef<THookContainerPlaylistItem>(Instance(), Cueable("O", 5), Cueable("S", 3), Cueable("K", 4));
  EXPECT_EQ(container->GetTitle(), QStringLiteral("Hook Container"));
  EXPECT_TRUE(container->GetOptions().Contains(pioNoLogging));
  EXPECT_DOUBLE_EQ(container->GetInnerFadeDuration(), 1);
  for (const char* title : {"A", "B", "C"}) container->GetPlaylist()->Add(Song(title));
  // Put there to be overwritten: making the layout replaces the comment with the titles of the
  // hooks, in playing order.
  container->SetComment("typed by hand");
  int errors = 0;
  EXPECT_EQ(Titles(container->GetMultiPlaylist(nullptr, errors)),
            (QStringList{"O", "[HOOK] A", "S", "[HOOK] B", "S", "[HOOK] C", "K"}));
  EXPECT_EQ(container->GetComment(), QStringLiteral("A\r\nB\r\nC\r\n"));
  // Only the hooks turn round; opener and closer keep their places, and the container's own
  // playlist stays A, B, C.
  Instance()->SetOptions(Instance()->GetOptions() + TGlobalOptions{goReverseHookContainers});
  EXPECT_EQ(Titles(container->GetMultiPlaylist(nullptr, errors)),
            (QStringList{"O", "[HOOK] C", "S", "[HOOK] B", "S", "[HOOK] A", "K"}));
  EXPECT_EQ(container->GetComment(), QStringLiteral("C\r\nB\r\nA\r\n"));
  // A blacklisted song gets neither hook nor sweeper.
  const Ref<IPlaylist> blacklist = CreatePlaylist(Instance());
  // Index 1 is B in spite of the reversed playing order. Without B two hooks remain, so a single
  // sweeper stands between them.
  blacklist->Add(container->GetPlaylist()->GetItem(1));
  EXPECT_EQ(Titles(container->GetMultiPlaylist(blacklist, errors)),
            (QStringList{"O", "[HOOK] C", "S", "[HOOK] A", "K"}));
  // Without repository items the hooks play alone.
  const Ref<THookContainerPlaylistItem> bare = MakeRef<THookContainerPlaylistItem>(Instance(), nullptr, nullptr, nullptr);
  bare->GetPlaylist()->Add(Song("A"));
  EXPECT_EQ(Titles(bare->GetMultiPlaylist(nullptr, errors)), QStringList{"[HOOK] A"});
}

TEST_F(ContainerItems, TheFactorysHookContainerHoldsCopiesOfTheGivenItems) {
  EXPECT_EQ(CreateHookContainer(Instance())->GetPlaylist()->GetCount(), 0);
  const Ref<IPlaylist> songs = CreatePlaylist(Instance());
  for (const char* title : {"A", "B"}) songs->Add(Song(title));
  const Ref<IHookContainerPlaylistItem> container = CreateHookContainer(Instance(), songs);
  EXPECT_EQ(Titles(container->GetPlaylist()), (QStringList{"A", "B"}));
  // The container holds another object than the given list, so later changes to one do not touch
  // the other's item.
  EXPECT_NE(container->GetPlaylist()->GetItem(0), songs->GetItem(0));
  EXPECT_EQ(songs->GetCount(), 2);
}

TEST_F(ContainerItems, AnErrorItemInAHookContainerIsSkippedAndCounted) {
  const Ref<THookContainerPlaylistItem> container =
      MakeRef<THookContainerPlaylistItem>(Instance(), nullptr, Cueable("S", 3), nullptr);
  container->GetPlaylist()->Add(Song("A"));
  container->GetPlaylist()->Add(MakeRef<TErrorPlaylistItem>(Instance()));
  container->GetPlaylist()->Add(Song("B"));
  EXPECT_TRUE(WaitUntilMessagesIdle());
  // The content change was handled: the hooks' durations arrived.
  EXPECT_GT(container->GetDuration(), 20);
  int errors = 0;
  // The skipped item leaves no gap: there is one sweeper between A and B, not two. The error is
  // counted in the second argument, and this count is what the caller gets to know of it.
  EXPECT_EQ(Titles(container->GetMultiPlaylist(nullptr, errors)), (QStringList{"[HOOK] A", "S", "[HOOK] B"}));
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(container->BuildSource(Devices())->GetOptions().Contains(asoWarning));
}

TEST_F(ContainerItems, AutomaticHookContainersTakeCopiesOfNewSongsOnly) {
  const Ref<TAutoHookContainerPlaylistItem> container = MakeRef<TAutoHookContainerPlaylistItem>(Instance());
  EXPECT_EQ(container->GetCount(), 3);
  EXPECT_EQ(container->GetTitle(), QStringLiteral("Automatic Hook Container"));
  EXPECT_TRUE(container->GetOptions().Contains(pioNoLogging));
  const Ref<IPlaylist> songs = CreatePlaylist(Instance());
  for (const char* title : {"A", "B", "C"}) songs->Add(Song(title));
  container->SetCurrentItems(songs);
  EXPECT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(Titles(container->GetPlaylist()), (QStringList{"A", "B", "C"}));
  EXPECT_NE(container->GetPlaylist()->GetItem(0), songs->GetItem(0));
  Observe(container);
  // The same songs again. The container holds copies, so it cannot simply compare objects, yet it
  // must see that nothing is new and send no change.
  container->SetCurrentItems(songs);
  EXPECT_TRUE(ItemChanges().empty());
  // C goes and D comes, so the container has to follow both a removal and an addition.
  songs->Delete(2);
  songs->Add(Song("D"));
  container->SetCurrentItems(songs);
  EXPECT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(Titles(container->GetPlaylist()), (QStringList{"A", "B", "D"}));

  const Ref<TAutoHookContainerMarkerPlaylistItem> marker = MakeRef<TAutoHookContainerMarkerPlaylistItem>(Instance());
  EXPECT_EQ(marker->GetItemType(), pitDummy);
  EXPECT_EQ(marker->GetTitle(), QStringLiteral("Automatic Hook Container Marker"));
  EXPECT_FALSE(marker->IsPlayable());
}

// A hook is a copy of its item, and a hook of a hook container lays out copies of that one's
// content: every level of nesting once doubled the layouts of a change inside (4,095 at twelve
// levels). One change now lays out each container above it once, and the result shows the change.
TEST_F(ContainerItems, NestedHookContainersLayOutOnceForEachLevelAboveAChange) {
  constexpr int kDepth = 12;
  const Ref<IPlaylistItem> innermost = Song("Innermost");
  Ref<IPlaylistItem> outer = innermost;
  // Each round wraps the container so far together with one song of its own: level 0 holds the
  // innermost song, and level 11 is the outermost container.
  for (int level = 0; level < kDepth; ++level) {
    const Ref<THookContainerPlaylistItem> container = MakeRef<THookContainerPlaylistItem>(Instance(), nullptr, nullptr, nullptr);
    container->GetPlaylist()->Add(Song(QStringLiteral("Song %1").arg(level)));
    container->GetPlaylist()->Add(outer);
    outer = Ref<IPlaylistItem>(container);
  }
  ASSERT_TRUE(WaitUntilMessagesIdle());
  const std::int64_t before = TAggregatedPlaylistItem::FlatteningCount();
  // Changes the original song, while the layouts above hold copies of it, so the change has to
  // climb through all twelve levels.
  innermost->SetTitle("Changed");
  ASSERT_TRUE(WaitUntilMessagesIdle());
  // At most 24 layouts for twelve levels. The count is read before the layout is fetched below, so
  // that call cannot add to it.
  EXPECT_LE(TAggregatedPlaylistItem::FlatteningCount() - before, 2 * kDepth);
  int errors = 0;
  const QStringList titles = Titles(Supports<IAggregatedPlaylistItem>(outer)->GetMultiPlaylist(nullptr, errors));
  // The whole title must match, so the song carries a single "[HOOK] " even after twelve levels of
  // copying.
  EXPECT_TRUE(titles.contains(QStringLiteral("[HOOK] Changed"))) << titles.join(u',').toStdString();
  EXPECT_FALSE(titles.contains(QStringLiteral("[HOOK] Innermost")));
}
