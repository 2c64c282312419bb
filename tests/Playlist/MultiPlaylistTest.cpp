/*
 * Checks the list that places items at offsets in seconds and gives each a region and a level. The
 * tests lay out playlists, single items, containers and other multi-playlists, and compare the
 * entries as one line of text. An offset marks the item's own zero and not the point where it is
 * first heard, so an item with a cue-in can lie before the start. Durations, cue sheets and the
 * XML form are then checked on such lists.
 */
#include "TPlaylistTest.h"

#include "Playlist/IAggregatedPlaylistItem.h"
#include "Playlist/IMultiPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TErrorPlaylistItem.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/IStrings.h"

#include <gtest/gtest.h>

// A container as the container items will be: its content laid out one after the other.
class TTestAggregatedItem : public TCueablePlaylistItem, public virtual IAggregatedPlaylistItem {
public:
  TTestAggregatedItem(const Ref<IInstanceData>& iInstance, Ref<IPlaylist> iContent)
      : TCueablePlaylistItem(iInstance), fContent(std::move(iContent)) {}

  // Starts the content at 0 with nested containers expanded. The error count is that of the
  // content itself, whatever the blacklist leaves out.
  Ref<IMultiPlaylist> GetMultiPlaylist(const Ref<IPlaylist>& iBlacklist, int& oErrorCount) override {
    const Ref<IMultiPlaylist> result = CreateMultiPlaylist(Instance());
    result->AddPlaylist(fContent, 0, true, 0, 0, 0, iBlacklist);
    oErrorCount = fContent->GetErrorCount();
    return result;
  }
  // Nothing is really kept: each call lays the content out again, which is also why
  // TakeContentChange has nothing to do.
  Ref<IMultiPlaylist> GetCachedMultiPlaylist() override {
    int errors = 0;
    return GetMultiPlaylist(nullptr, errors);
  }
  bool IsContentEmpty() override { return fContent->GetCount() == 0; }
  void TakeContentChange() override {}

private:
  const Ref<IPlaylist> fContent;
};

class MultiPlaylist : public TPlaylistTest {
protected:
  static QString Layout(IMultiPlaylist& iList) {
    QStringList entries;
    for (int i = 0; i < iList.GetCount(); ++i) {
      const Ref<IMultiPlaylistItemMetadata> metadata = iList.GetMultiMetadata(i);
      entries.append(QStringLiteral("%1@%2/r%3/l%4")
                         .arg(iList.GetItem(i)->GetTitle())
                         .arg(metadata->GetOffset())
                         .arg(metadata->GetRegion())
                         .arg(metadata->GetLevel()));
    }
    return entries.join(u' ');
  }
};

// The error item and the blacklisted one get no entry. A starts at 0 with its cue-in at 2, so its
// offset is -2.
TEST_F(MultiPlaylist, AddPlaylistLaysTheEntriesOutFromTheirCueIn) {
  const Ref<IPlaylist> source = CreatePlaylist(Instance());
  source->Add(Cueable("A", 12, 2));
  const Ref<IPlaylistItem> padded = Cueable("P", 20, 1);
  padded->SetPadding(3);
  source->Add(padded);
  source->Add(TErrorPlaylistItem::CreateWithMessage(Instance(), "gone"));
  const Ref<IPlaylistItem> blacklisted = Cueable("X", 5);
  source->Add(blacklisted);
  source->Add(Cueable("B", 5));
  const Ref<IPlaylist> blacklist = CreatePlaylist(Instance());
  blacklist->Add(blacklisted);

  const Ref<IMultiPlaylist> multi = CreateMultiPlaylist(Instance());
  multi->AddPlaylist(source, 0, false, 2, 1, 1, blacklist);
  EXPECT_EQ(Layout(*multi), "A@-2/r2/l1 P@13/r2/l1 B@11/r2/l1");
  // A layout is never stored nor looked up by its entries' IDs: they get none.
  for (int i = 0; i < multi->GetCount(); ++i) EXPECT_EQ(multi->GetMetadata(i)->GetUniqueID(), QString()) << i;
  EXPECT_EQ(multi->GetRegions(), TByteSet().set(2));
  // The latest fade end and effective end, each from its entry's offset.
  EXPECT_EQ(multi->GetDuration(), 33);
  // P ends last, at 13 + 20 = 33. A ends at -2 + 12 = 10 and B at 11 + 5 = 16, so the last entry
  // in the list doesn't decide the duration.
  EXPECT_EQ(multi->GetEffectiveDuration(), 33);

  // A copy shifted by 100 s takes the region and level given.
  const Ref<IMultiPlaylist> shifted = CreateMultiPlaylist(Instance());
  shifted->AddMultiPlaylist(multi, 100, false, 0, 0, nullptr);
  EXPECT_EQ(Layout(*shifted), "A@98/r0/l0 P@113/r0/l0 B@111/r0/l0");
}

// Error items are skipped, but another item that can't be cued makes AddPlaylist throw.
TEST_F(MultiPlaylist, ItemsThatAreNotCueableStopTheLayout) {
  const Ref<IPlaylist> source = CreatePlaylist(Instance());
  source->Add(Cueable("A", 10));
  source->Add(Dummy("D", 10));
  source->Add(Cueable("B", 10));
  const Ref<IMultiPlaylist> multi = CreateMultiPlaylist(Instance());
  try {
    multi->AddPlaylist(source, 0, false, 0, 0, 0, nullptr);
    FAIL() << "a dummy was laid out";
  } catch (const EMessage& error) {
    EXPECT_EQ(error.Message(), "Item 'Dummy (D)' is not cueable.");
  }
  // What was placed before the exception stays in the list: A is there, while B after the dummy
  // was not reached.
  EXPECT_EQ(Layout(*multi), "A@0/r0/l0");

  // AddItem takes any item; its end counts by its duration.
  multi->AddItem(Dummy("D", 10), 50, false, 0, 0, nullptr);
  EXPECT_EQ(multi->GetDuration(), 60);
}

TEST_F(MultiPlaylist, ContainersExpandOneLevelDeeper) {
  const Ref<IPlaylist> content = CreatePlaylist(Instance());
  content->Add(Cueable("A", 10));
  content->Add(Cueable("B", 20));
  const Ref<IPlaylistItem> container = MakeRef<TTestAggregatedItem>(Instance(), content);
  container->SetTitle("C");

  const Ref<IMultiPlaylist> expanded = CreateMultiPlaylist(Instance());
  // The container's entries start from its offset: A at 5 and B at 5 + 10 = 15. They keep region 1
  // and lie one level below the level given.
  expanded->AddItem(container, 5, true, 1, 0, nullptr);
  EXPECT_EQ(Layout(*expanded), "A@5/r1/l1 B@15/r1/l1");
  const Ref<IMultiPlaylist> whole = CreateMultiPlaylist(Instance());
  whole->AddItem(container, 5, false, 1, 0, nullptr);
  EXPECT_EQ(Layout(*whole), "C@5/r1/l0");
  const Ref<IPlaylist> blacklist = CreatePlaylist(Instance());
  blacklist->Add(container);
  whole->AddItem(container, 5, true, 1, 0, blacklist);
  // The single entry is the whole container from before. The blacklist keeps out the container
  // itself, so its content isn't added either.
  EXPECT_EQ(whole->GetCount(), 1);
}

TEST_F(MultiPlaylist, CueSheet) {
  const Ref<IMultiPlaylist> multi = CreateMultiPlaylist(Instance());
  const Ref<IPlaylistItem> song = Cueable("Song", 100, 1.5);
  song->SetArtist("Band");
  song->SetItemType(pitMusic);
  const Ref<IPlaylistItem> jingle = Cueable("Jingle", 5);
  jingle->SetItemType(pitJingle);
  multi->AddItem(song, 60, false, 0, 0, nullptr);
  multi->AddItem(jingle, 2, false, 0, 0, nullptr);
  multi->AddItem(Cueable("Elsewhere", 5), 0, false, 3, 0, nullptr);
  // The second argument is the time where the sheet begins. Song is heard from 60 + 1.5, less 5 is
  // 56.5 s; a cue sheet counts 75 frames a second, and half a second is cut to 37. Jingle lies
  // before the beginning and is set to 0. Tracks keep the order of adding, and the item in region
  // 3 is left out.
  EXPECT_EQ(multi->CreateCueSheet("/some/folder/mix.wav", 5, TByteSet().set(0), {pitMusic, pitJingle})->Join("\n"),
            "FILE \"mix.wav\" WAVE\n"
            "  TRACK 01 AUDIO\n    TITLE \"Song\"\n    PERFORMER \"Band\"\n    INDEX 01 00:56:37\n"
            "  TRACK 02 AUDIO\n    TITLE \"Jingle\"\n    PERFORMER \"\"\n    INDEX 01 00:00:00");
  EXPECT_EQ(multi->CreateCueSheet("/x/mix.mp3", 0, TByteSet().set(0), {pitMusic})->GetItem(4),
            "    INDEX 01 01:01:37");
  // With no item types given, just the FILE line is left. Its format follows from the file
  // extension.
  EXPECT_EQ(multi->CreateCueSheet("mix.flac", 0, TByteSet().set(0), {})->Join("\n"), "FILE \"mix.flac\" FLAC");
}

TEST_F(MultiPlaylist, OffsetsHaveAFilterBitOfTheirOwn) {
  const Ref<IMultiPlaylist> multi = CreateMultiPlaylist(Instance());
  multi->AddItem(Cueable("A", 10), 7.5, false, 2, 1, nullptr);
  multi->GetMultiMetadata(0)->SetExpanded(true);
  // Bits in the filter name what to leave out, so 0 saves everything.
  const auto saved = [&](std::uint32_t iFilter) {
    const Ref<ISXMLDocument> document = CreateXMLDoc();
    document->SetDocumentElement(multi->SaveAsXML(document, iFilter));
    return document->GetXML(false);
  };
  // Another bit must not take the offset with it. It is written with three decimals.
  EXPECT_TRUE(saved(pidDatabaseLink).contains("<Offset>7.500</Offset>"));
  EXPECT_FALSE(saved(pidOffset).contains("<Offset>"));
  EXPECT_TRUE(saved(0).startsWith("<MultiPlaylist"));

  const Ref<IMultiPlaylist> loaded = CreateMultiPlaylist(Instance());
  loaded->LoadFromXML(CreateXMLDocFromXML(saved(0))->GetDocumentElement());
  EXPECT_EQ(Layout(*loaded), "A@7.5/r2/l1");
  EXPECT_TRUE(loaded->GetMultiMetadata(0)->GetExpanded());
}
