/*
 * Runs the actions that insert, append, load, play and shuffle playlist content, and checks the
 * titles in the playlist and the calls made to its control. The fixture fills playlist 0 with
 * three items and makes the second one next, so content inserted there appears between "old" and
 * "current". Its helpers write the files to load, create the actions and reduce a playlist to its
 * titles. Taking the recorded calls also empties the record, so each check covers only what
 * happened since the one before.
 */
#include "TActionTest.h"

#include "Actions/IActionKinds.h"
#include "Actions/TComPortAction.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IStreamPlaylistItems.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Formats/ISXMLDocument.h"

#include <QFile>

#include <gtest/gtest.h>

class PlaylistActions : public TActionTest {
protected:
  void SetUp() override {
    TActionTest::SetUp();
    // The playlist that plays: three items, the second one next.
    for (const char* title : {"old", "current", "later"}) {
      const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(fPlayout);
      item->SetTitle(title);
      Control(0).Add(item);
    }
    // Index 1 is "current". The tests set -1 for a playlist without a next item.
    Control(0).NextIndex = 1;
  }

  // The QFile closes when it goes out of scope, so the content is on disk once the caller has the
  // name. A failure to open is reported but does not stop the test.
  QString WriteFile(const QString& iName, const QByteArray& iContent) {
    const QString filename = TempPath(iName);
    QFile file(filename);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(iContent);
    return filename;
  }
  // A playlist file of dummy items.
  QString WritePlaylist(const QString& iName, const QStringList& iTitles) {
    QByteArray xml = "<Playlist>";
    // Titles go into the XML unescaped, so they must not contain markup characters.
    for (const QString& title : iTitles)
      xml += "<PlaylistItem Class=\"Dummy\"><Title>" + title.toUtf8() + "</Title></PlaylistItem>";
    return WriteFile(iName, xml + "</Playlist>");
  }
  static QStringList Titles(IPlaylist& iPlaylist) {
    QStringList result;
    for (int i = 0; i < iPlaylist.GetCount(); ++i) result.append(iPlaylist.GetItem(i)->GetTitle());
    return result;
  }
  Ref<IAction> FileAction(const QString& iClassID, const QString& iFilename) {
    const Ref<IBaseFileAction> action = NewActionAs<IBaseFileAction>(iClassID);
    action->SetFilename(iFilename);
    return action;
  }
  // The duration decides the kind of item that is inserted: 0 gives an infinite stream, 3600 a
  // finite one.
  Ref<IStreamAction> StreamAction(const QString& iClassID, const QString& iURL, const QString& iTitle,
                                  TTimeValue iDuration) {
    const Ref<IStreamAction> action = NewActionAs<IStreamAction>(iClassID);
    action->SetURL(iURL);
    action->SetItemTitle(iTitle);
    action->SetDuration(iDuration);
    return action;
  }
};

TEST_F(PlaylistActions, FileActionsInsertAtTheNextIndexAndStartOrFade) {
  fClock.SetNow(EncodeDateTime(2024, 1, 15, 10, 0, 0));
  // The clock stands in 2024, so the name with %Y below leads to this file. The title of the
  // inserted item comes from its first line.
  WriteFile("news-2024.txt", "#TITLE News\n");
  const Ref<IAction> play = FileAction("PlayFile", TempPath("news-%Y.txt"));
  play->SetOptions({aoUseVariables});
  play->Execute(0, 0);
  EXPECT_EQ(Titles(Control(0)), (QStringList{"old", "News", "current", "later"}));
  EXPECT_EQ(fCalls.Take(), QStringList{"control 0: play"});

  Control(0).Playing = true;
  play->Execute(0, 0);
  // A control that is already playing is told to go to the next item, where an idle one is told to
  // play.
  EXPECT_EQ(fCalls.Take(), QStringList{"control 0: next"});
  Control(0).NextIndex = -1;
  FileAction("InsertFile", TempPath("news-2024.txt"))->Execute(0, 0);
  // With a next index of -1 the item goes to the front. The other two "News" come from the two
  // runs of the play action.
  EXPECT_EQ(Titles(Control(0)), (QStringList{"News", "old", "News", "News", "current", "later"}));
  EXPECT_TRUE(fCalls.Take().isEmpty());
  EXPECT_EQ(play->GetCaption(), "Play file (" + TempPath("news-%Y.txt") + ")");
  EXPECT_EQ(Supports<IBaseFileAction>(play)->GetFilter().section('|', -1), "*.*");
}

TEST_F(PlaylistActions, PlaylistActionsLoadTheWholeFileBeforeTheyChangeThePlaylist) {
  const QString file = WritePlaylist("block.trp", {"a", "b"});
  FileAction("InsertPlaylist", file)->Execute(0, 0);
  // The block goes in at the next index as a whole and keeps the order of the file.
  EXPECT_EQ(Titles(Control(0)), (QStringList{"old", "a", "b", "current", "later"}));
  FileAction("AppendPlaylist", file)->Execute(0, 0);
  EXPECT_EQ(Titles(Control(0)), (QStringList{"old", "a", "b", "current", "later", "a", "b"}));
  EXPECT_TRUE(fCalls.Take().isEmpty());
  Control(0).NextIndex = -1;
  Control(0).Playing = true;
  FileAction("InsertAndPlayPlaylist", file)->Execute(0, 0);
  EXPECT_EQ(Titles(Control(0)).mid(0, 3), (QStringList{"a", "b", "old"}));
  EXPECT_EQ(fCalls.Take(), QStringList{"control 0: next"});

  FileAction("LoadPlaylist", file)->Execute(0, 0);
  // Loading replaces the contents, where the actions before it only added to them.
  EXPECT_EQ(Titles(Control(0)), (QStringList{"a", "b"}));
  Control(1).Playing = false;
  const Ref<IAction> loadAndPlay = FileAction("LoadAndPlayPlaylist", WritePlaylist("other.trp", {"c"}));
  // Directs the action to the second playlist, whose control then receives the play call.
  loadAndPlay->SetPlaylist(1);
  loadAndPlay->Execute(0, 0);
  EXPECT_EQ(Titles(Control(1)), QStringList{"c"});
  EXPECT_EQ(fCalls.Take(), QStringList{"control 1: play"});

  // An importer that is not registered fails before anything is touched; an unknown playlist only
  // after the file was read.
  const Ref<IAction> load = FileAction("LoadPlaylist", WritePlaylist("third.trp", {"d"}));
  Supports<IPlaylistAction>(load)->SetFileFormat("NoSuchFormat");
  EXPECT_THROW(load->Execute(0, 0), Exception);
  EXPECT_EQ(Titles(Control(0)), (QStringList{"a", "b"}));
  // With a valid format again, the playlist number is the only thing left that can fail.
  Supports<IPlaylistAction>(load)->SetFileFormat("TRP");
  load->SetPlaylist(5);
  try {
    load->Execute(0, 0);
    ADD_FAILURE();
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Invalid playlist 5");
  }
  EXPECT_THROW(FileAction("InsertPlaylist", TempPath("missing.trp"))->Execute(0, 0), Exception);
  EXPECT_EQ(Titles(Control(0)), (QStringList{"a", "b"}));
}

TEST_F(PlaylistActions, TheCurrentHourCountsTheActionsOwnOffsetOnly) {
  fClock.SetNow(EncodeDateTime(2024, 1, 15, 10, 45, 0));
  const QString package = WriteFile("day.trpx", R"(<Playlists>
    <Playlist Hour="10"><PlaylistItem Class="Dummy"><Title>ten</Title></PlaylistItem></Playlist>
    <Playlist Hour="11"><PlaylistItem Class="Dummy"><Title>eleven</Title></PlaylistItem></Playlist>
  </Playlists>)");
  const Ref<IAction> load = FileAction("LoadPlaylist", package);
  Supports<IPlaylistAction>(load)->SetPlaylistOptions({paoCurrentHourOnly});
  load->Execute(0, 3600);
  // The 3600 seconds passed to Execute would turn 10:45 into 11:45 and select "eleven", so they
  // are not used to choose the hour.
  EXPECT_EQ(Titles(Control(0)), QStringList{"ten"});
  // 1800 seconds on the action itself turn 10:45 into 11:15, which selects the part for hour 11.
  load->SetTimeOffset(1800);
  load->Execute(0, 0);
  EXPECT_EQ(Titles(Control(0)), QStringList{"eleven"});

  // The stored form: tasks as a list ("All" left out), options as "Option" elements.
  Supports<IPlaylistAction>(load)->SetFileImportTasks({fitTMD, fitTags});
  const QString xml = load->GetXML();
  EXPECT_TRUE(xml.contains("<FileImportTasks>TMD,Tags</FileImportTasks>")) << xml.toStdString();
  EXPECT_TRUE(xml.contains(R"(<PlaylistOptions><Option Name="CurrentHourOnly" Value="on"/></PlaylistOptions>)"))
      << xml.toStdString();
  EXPECT_FALSE(FileAction("LoadPlaylist", package)->GetXML().contains("FileImportTasks"));
  // By now the action carries a time offset, playlist options and import tasks, so the copy is
  // compared with more than defaults.
  EXPECT_TRUE(load->CloneAsAction()->Equals(load));
}

TEST_F(PlaylistActions, ShuffleKeepsWhatCameBeforeTheNextItem) {
  // With these, 22 items follow "old". That leaves so many orders that a shuffle giving the old
  // one by chance is practically ruled out, which the inequality below depends on.
  for (int i = 0; i < 20; ++i) {
    const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(fPlayout);
    item->SetTitle(QString::number(i));
    Control(0).Add(item);
  }
  const QStringList before = Titles(Control(0));
  NewAction("ShufflePlaylist")->Execute(0, 0);
  const QStringList after = Titles(Control(0));
  EXPECT_EQ(after.first(), "old");
  // Only the item before the next index has a fixed place. The rest is sorted on both sides, which
  // shows that no title was lost or doubled whatever the new order is.
  QStringList sortedBefore = before.mid(1);
  QStringList sortedAfter = after.mid(1);
  sortedBefore.sort();
  sortedAfter.sort();
  EXPECT_EQ(sortedAfter, sortedBefore);
  EXPECT_NE(after, before);
  // Without a next item in the playlist nothing moves.
  Control(0).NextIndex = -1;
  NewAction("ShufflePlaylist")->Execute(0, 0);
  EXPECT_EQ(Titles(Control(0)), after);
}

TEST_F(PlaylistActions, StreamActionsInsertFiniteOrInfiniteStreams) {
  fClock.SetNow(EncodeDateTime(2024, 1, 15, 10, 0, 0));
  const Ref<IStreamAction> play = StreamAction("PlayStream", "http://radio/%h%m", "Radio", 0);
  play->SetOptions({aoUseVariables});
  // Counted twice, 60 seconds turn 10:00 into 10:02 and %h%m into 1002; counted once they would
  // give 1001.
  play->SetTimeOffset(60);
  play->Execute(0, 0);
  const Ref<IStreamPlaylistItem> infinite = Supports<IStreamPlaylistItem>(Control(0).GetItem(1));
  ASSERT_TRUE(infinite);
  EXPECT_EQ(infinite->GetObjectClassID(), "InfiniteStream");
  // The action's offset counts twice for a stream address.
  EXPECT_EQ(infinite->GetURL(), "http://radio/1002");
  EXPECT_EQ(infinite->GetTitle(), "Radio");
  EXPECT_EQ(fCalls.Take(), QStringList{"control 0: play"});

  const Ref<IStreamAction> insert = StreamAction("InsertStream", "http://radio/live", "", 3600);
  insert->Execute(0, 0);
  // The finite stream took index 1 as well, in front of the infinite one inserted before it.
  const Ref<IStreamPlaylistItem> finite = Supports<IStreamPlaylistItem>(Control(0).GetItem(1));
  ASSERT_TRUE(finite);
  EXPECT_EQ(finite->GetObjectClassID(), "Stream");
  EXPECT_EQ(finite->GetDuration(), 3600);
  EXPECT_TRUE(fCalls.Take().isEmpty());
  EXPECT_EQ(play->GetCaption(), "Play stream (Radio)");
  // Without an item title the caption shows the address instead.
  EXPECT_EQ(insert->GetCaption(), "Insert stream (http://radio/live)");
}

TEST_F(PlaylistActions, NetworkFileActionsInsertAFileItemOfTheAddress) {
  const Ref<IURLAction> play = NewActionAs<IURLAction>("PlayNetworkFile");
  play->SetURL("http://server/news.mp3");
  play->SetItemTitle("News");
  play->Execute(0, 0);
  const Ref<IFilePlaylistItem> item = Supports<IFilePlaylistItem>(Control(0).GetItem(1));
  ASSERT_TRUE(item);
  // The address is stored unchanged as the filename of a file item; no stream item is made for it.
  EXPECT_EQ(item->GetFilename(), "http://server/news.mp3");
  EXPECT_EQ(item->GetTitle(), "News");
  EXPECT_EQ(fCalls.Take(), QStringList{"control 0: play"});
  const Ref<IURLAction> insert = NewActionAs<IURLAction>("InsertNetworkFile");
  insert->SetURL("http://server/weather.mp3");
  insert->SetPlaylist(1);
  insert->Execute(0, 0);
  // The fixture puts nothing into playlist 1, so the inserted item is its first.
  EXPECT_EQ(Supports<IFilePlaylistItem>(Control(1).GetItem(0))->GetFilename(), "http://server/weather.mp3");
  EXPECT_TRUE(fCalls.Take().isEmpty());
  // Address and title are both set, yet the caption shows neither.
  EXPECT_EQ(play->GetCaption(), "Play network file");
}
