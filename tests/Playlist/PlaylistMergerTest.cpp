#include "HeapPeak.h"
#include "TPlaylistTest.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TPlaylistMerger.h"
#include "Classes/Base/Exception.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace {

// Versions of a playlist written as words, one entry each: a letter is the entry of that name
// (the same unique ID on every side), "=B" an entry with a unique ID of its own and B's title;
// after the name, "*" or "#" marks an edit of the item (its comment), "^Z" a new title Z, "/p" and
// "/s" the states played and skipped.
class PlaylistMerger : public TPlaylistTest {
protected:
  Ref<IPlaylist> Version(const QString& iWords) {
    const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
    TUpdateGuard guard(*playlist);
    for (QString word : iWords.split(u' ', Qt::SkipEmptyParts)) {
      TPlaylistItemState state = pisNormal;
      if (word.endsWith(QLatin1String("/p"))) state = pisPlayed;
      if (word.endsWith(QLatin1String("/s"))) state = pisSkipped;
      if (state != pisNormal) word.chop(2);
      const bool ownID = word.startsWith(u'=');
      if (ownID) word.remove(0, 1);
      const QString name = word.left(1);
      const Ref<IPlaylistItem> item = Dummy(name);
      if (word.contains(u'*')) item->SetComment(QStringLiteral("*"));
      if (word.contains(u'#')) item->SetComment(QStringLiteral("#"));
      if (const qsizetype caret = word.indexOf(u'^'); caret >= 0) item->SetTitle(word.mid(caret + 1));
      const int index = playlist->Add(item);
      const Ref<IPlaylistItemMetadata> metadata = playlist->GetMetadata(index);
      if (!ownID) metadata->SetUniqueID(IDOf(name));
      metadata->SetState(state);
    }
    return playlist;
  }

  QString IDOf(const QString& iName) {
    auto [it, added] = fIDs.try_emplace(iName, QString());
    if (added) it->second = QStringLiteral("{00000000-0000-4000-8000-%1}").arg(fIDs.size(), 12, 10, QChar(u'0'));
    return it->second;
  }

  // An entry as the words above say it; "@new" when its unique ID is none of the sides' names'.
  QString Word(const Ref<IPlaylistItem>& iItem, const Ref<IPlaylistItemMetadata>& iMetadata) {
    QString word = iItem->GetTitle() + iItem->GetComment();
    if (iMetadata->GetState() == pisPlayed) word += QLatin1String("/p");
    if (iMetadata->GetState() == pisSkipped) word += QLatin1String("/s");
    bool known = false;
    for (const auto& [name, id] : fIDs) known = known || id == iMetadata->GetUniqueID();
    if (!known) word += QLatin1String("@new");
    return word;
  }

  // "-" when the merge fails.
  QString Merged(const TPlaylistMerger& iMerger) {
    Ref<IPlaylist> result;
    if (!iMerger.TryMerge(result)) {
      EXPECT_FALSE(result);
      return QStringLiteral("-");
    }
    QStringList words;
    QSet<QString> ids;
    for (int i = 0; i < result->GetCount(); ++i) {
      words << Word(result->GetItem(i), result->GetMetadata(i));
      ids.insert(result->GetMetadata(i)->GetUniqueID());
    }
    EXPECT_EQ(ids.size(), result->GetCount()) << "unique IDs stay unique";
    return words.join(u' ');
  }

  // Each row as its entry's title and the sides that hold it ("b", "o", "t").
  static QString Rows(const TPlaylistMerger& iMerger) {
    QStringList rows;
    for (int i = 0; i < iMerger.GetCount(); ++i) {
      const TDiffItem& row = iMerger.GetItem(i);
      QString text = row.ID.Item->GetTitle() + u':';
      for (int side = 0; side < kMergeSideCount; ++side)
        if (row.SideInfo[std::size_t(side)].Item) text += QLatin1String("bot").at(side);
      rows << text;
    }
    return rows.join(u' ');
  }

  // The rows with conflicts, as title and component.
  static QString Conflicts(const TPlaylistMerger& iMerger) {
    QStringList conflicts;
    for (int i = 0; i < iMerger.GetCount(); ++i) {
      const TDiffItem& row = iMerger.GetItem(i);
      if (row.Conflict[icItem]) conflicts << row.ID.Item->GetTitle() + QLatin1String(":item");
      if (row.Conflict[icState]) conflicts << row.ID.Item->GetTitle() + QLatin1String(":state");
    }
    return conflicts.join(u' ');
  }

  std::map<QString, QString> fIDs;
};

TEST_F(PlaylistMerger, MergesThreeVersions) {
  struct Resolve {
    TItemComponent Component;
    TConflictResolution Resolution;
    const char* Merged;
  };
  struct Case {
    const char* Name;
    const char *Base, *Ours, *Theirs;
    const char *Rows, *Conflicts, *Merged;
    std::vector<Resolve> Then;
  };
  const Case cases[] = {
      {"identical", "A B C", "A B C", "A B C", "A:bot B:bot C:bot", "", "A B C", {}},
      {"append against delete", "A B C", "A B C X", "A C", "A:bot B:bo C:bot X:o", "", "A C X", {}},
      {"both append", "A B", "A B X", "A B Y", "A:bot B:bot Y:t X:o", "", "A B Y X", {}},
      {"title change against played", "A B", "A B^Z", "A B/p", "A:bot B:bot", "", "A Z/p", {}},
      {"same edit on both sides", "A B", "A B*", "A B*", "A:bot B:bot", "", "A B*", {}},
      {"both edited",
       "A B",
       "A B*",
       "A B#",
       "A:bot B:bot",
       "B:item",
       "-",
       {{icItem, crBoth, "A B* B#@new"}, {icItem, crTheirs, "A B#"}, {icItem, crOurs, "A B*"}}},
      {"deleted against edited",
       "A B",
       "A",
       "A B#",
       "A:bot B:bt",
       "B:item",
       "-",
       {{icItem, crOurs, "A"}, {icItem, crBoth, "A B#"}}},
      {"played against skipped",
       "A B",
       "A B/p",
       "A B/s",
       "A:bot B:bot",
       "B:state",
       "-",
       {{icState, crBoth, "-"}, {icState, crOurs, "A B/p"}, {icState, crTheirs, "A B/s"}}},
      {"moved on one side", "A B C", "B C A", "A B C", "A:bt B:bot C:bot A:o", "", "B C A", {}},
      {"theirs holds ours' new entry", "A B", "X A B", "A X B", "A:t X:ot A:bo B:bot", "", "A X B", {}},
      {"summary match", "A B", "A =B", "A B", "A:bot B:bot", "", "A B", {}},
      // Ours' B is theirs' Z by its new title and the base's B by its ID; theirs' Z is not the
      // base's B.
      {"renamed beside a new entry of the new name",
       "A B",
       "A B^Z",
       "A =Z",
       "A:bot Z:t B:bo",
       "B:item",
       "-",
       {{icItem, crOurs, "A Z@new Z"}, {icItem, crTheirs, "A Z@new"}}},
      {"empty lists", "", "", "", "", "", "", {}},
      {"ours emptied", "A B", "", "A B", "A:bt B:bt", "", "", {}},
      {"empty base", "", "A B", "A B", "A:ot B:ot", "", "A B", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TPlaylistMerger merger(Instance(), 3);
    const Ref<IPlaylist> base = Version(c.Base), ours = Version(c.Ours), theirs = Version(c.Theirs);
    merger.SetPlaylist(msBase, base);
    merger.SetPlaylist(msOurs, ours);
    merger.SetPlaylist(msTheirs, theirs);
    const QString oursBefore = ours->GetXML();
    merger.Diff();
    EXPECT_EQ(Rows(merger), QLatin1String(c.Rows));
    EXPECT_EQ(Conflicts(merger), QLatin1String(c.Conflicts));
    EXPECT_EQ(Merged(merger), QLatin1String(c.Merged));
    for (const Resolve& step : c.Then) {
      merger.AutoResolve(step.Component, step.Resolution);
      EXPECT_EQ(Merged(merger), QLatin1String(step.Merged)) << TEnum<TConflictResolution>::ToKey(step.Resolution).toStdString();
    }
    EXPECT_EQ(ours->GetXML(), oursBefore) << "the caller's playlists stay as they were";
    EXPECT_EQ(merger.GetOrigPlaylist(msOurs), ours);
  }
}

TEST_F(PlaylistMerger, TakesTwoOrThreeSidesAndNeedsThemAll) {
  for (int sides : {0, 1, 4}) EXPECT_THROW(TPlaylistMerger(Instance(), sides), Exception) << sides;
  TPlaylistMerger merger(Instance(), 3);
  merger.SetPlaylist(msBase, Version("A"));
  merger.SetPlaylist(msOurs, Version("A B"));
  EXPECT_THROW(merger.Diff(), Exception);
  // With two sides the merge is ours.
  TPlaylistMerger twoSides(Instance(), 2);
  twoSides.SetPlaylist(msBase, Version("A B C"));
  twoSides.SetPlaylist(msOurs, Version("A C* D"));
  EXPECT_THROW(twoSides.SetPlaylist(msTheirs, Version("A")), Exception);
  twoSides.Diff();
  EXPECT_EQ(Merged(twoSides), QLatin1String("A C* D"));
}

// A row out of range is refused however often it is asked for, and leaves the rows as they were.
TEST_F(PlaylistMerger, RefusesRowsOutOfRange) {
  TPlaylistMerger merger(Instance(), 3);
  merger.SetPlaylist(msBase, Version("A B"));
  merger.SetPlaylist(msOurs, Version("A B X"));
  merger.SetPlaylist(msTheirs, Version("A"));
  merger.Diff();
  for (int row : {-1, 4, 3, 3, -1}) EXPECT_THROW(merger.GetItem(row), std::out_of_range) << row;
  EXPECT_EQ(Rows(merger), QLatin1String("A:bot B:bo X:o"));
  EXPECT_EQ(Merged(merger), QLatin1String("A X"));
}

// Ten edits on each side spread over 3,000 entries: a table of the two versions' counts would hold
// 9 million of them (36 MB, and gigabytes for a day of 20,000 entries, which the benchmark
// merges); the merge stays within 2 KB per entry.
TEST_F(PlaylistMerger, MergesInMemoryLinearInTheEntries) {
  constexpr int kEntries = 3000;
  const Ref<IPlaylist> base = CreateTemporaryPlaylist(Instance());
  {
    TUpdateGuard guard(*base);
    for (int i = 0; i < kEntries; ++i) base->Add(Dummy(QString::number(i)));
  }
  const Ref<IPlaylist> ours = Supports<IPlaylist>(base->CloneList());
  const Ref<IPlaylist> theirs = Supports<IPlaylist>(base->CloneList());
  for (int edit = 0; edit < 10; ++edit) {
    ours->GetItem(300 + edit * 260)->SetComment(QStringLiteral("ours"));
    theirs->Insert(200 + edit * 260, Dummy(QStringLiteral("theirs %1").arg(edit)));
  }
  ours->Delete(kEntries - 2);
  TPlaylistMerger merger(Instance(), 3);
  merger.SetPlaylist(msBase, base);
  merger.SetPlaylist(msOurs, ours);
  merger.SetPlaylist(msTheirs, theirs);
  HeapPeak::Reset();
  merger.Diff();
  Ref<IPlaylist> result;
  ASSERT_TRUE(merger.TryMerge(result));
  EXPECT_LE(HeapPeak::Growth(), std::size_t{2048} * kEntries);
  ASSERT_EQ(result->GetCount(), kEntries + 10 - 1);
  EXPECT_EQ(result->GetItem(200)->GetTitle(), QLatin1String("theirs 0"));
  EXPECT_EQ(result->GetItem(301)->GetComment(), QLatin1String("ours"));
}

}  // namespace
