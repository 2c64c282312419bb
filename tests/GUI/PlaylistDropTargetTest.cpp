/*
 * Feeds drag enter, leave and drop events to a window with a playlist drop target and checks the
 * items it builds, the source type it reports, what reaches the owner and what is logged. The
 * fixture plays the owner: OnCanDrop compares the item count with fMaxItems, and OnDrop stores the
 * result in fDropped. Each drop in these tests follows an enter with the same data, as in a real
 * drag.
 */
#include "TPlaylistTest.h"
#include "support/ExternalDrag.h"

#include "GUI/Clipboard.h"
#include "GUI/TPlaylistDropTarget.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"

#include <QImage>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Serves both as clipboard data and as the content of a .trp file, so both ways in are expected to
// give the titles One and Two.
const char* const kTwoItems = R"(<Playlist><PlaylistItem Class="Dummy"><Title>One</Title></PlaylistItem>)"
                              R"(<PlaylistItem Class="Dummy"><Title>Two</Title></PlaylistItem></Playlist>)";

QString PlaylistMime() {
  return ClipboardFormatMimeType(RegisterClipboardFormatName("Trevalon Playlist"));
}

// A null list gives no titles, so a refused drop, which leaves fDropped null, compares equal to an
// empty expectation.
QStringList Titles(const Ref<IPlaylist>& iList) {
  QStringList titles;
  for (int i = 0; iList && i < iList->GetCount(); ++i) titles.append(iList->GetItem(i)->GetTitle());
  return titles;
}

}  // namespace

// A window with a drop target whose owner takes at most iMaxItems items; drags arrive as the
// window system delivers them from another program (no source widget of this one).
class PlaylistDropTargetGui : public TPlaylistTest {
protected:
  void SetUp() override {
    TPlaylistTest::SetUp();
    Instance()->GetFactory()->RegisterAudioFileExtension(QStringLiteral("wav"));
    fWindow = std::make_unique<QWidget>();
    fTarget = new TPlaylistDropTarget(Instance(), *fWindow);
    fTarget->OnCanDrop = [this](TPlaylistDropTarget&, const Ref<IPlaylist>& iItems, bool& oAccept) {
      // The limit is inclusive: with fMaxItems 1 a single item is accepted and two are refused.
      oAccept = iItems->GetCount() <= fMaxItems;
    };
    fTarget->OnDrop = [this](TPlaylistDropTarget&, const Ref<IPlaylist>& iItems) {
      // A clone is kept, so the titles can still be checked whatever happens to the handed list
      // after the callback.
      fDropped = Supports<IPlaylist>(iItems->CloneList());
    };
  }
  void TearDown() override {
    // The window and the kept playlist are released before the base fixture is torn down, since
    // both were made with its instance.
    fWindow.reset();
    fDropped = {};
    TPlaylistTest::TearDown();
  }
  bool Enter(QMimeData& ioData) { return SendDragEnter(*fWindow, ioData, QPoint(5, 5)); }
  bool Drop(QMimeData& ioData) { return SendDrop(*fWindow, ioData, QPoint(5, 5)); }
public:
  // Local files of these names (the table's cases make them).
  QList<QUrl> Files(const QStringList& iNames) {
    QList<QUrl> urls;
    // The content is no audio, so the expected titles can come only from the names: "Artist -
    // Song.wav" gives "Song" and "b.wav" gives "b".
    for (const QString& name : iNames) urls.append(QUrl::fromLocalFile(WriteTempFile(name, "not really audio")));
    return urls;
  }

protected:
  std::unique_ptr<QWidget> fWindow;
  TPlaylistDropTarget* fTarget = nullptr;
  // Far above the item counts in the table of cases, so a refusal there comes from the data and
  // not from the owner.
  int fMaxItems = 100;
  Ref<IPlaylist> fDropped;
};

TEST_F(PlaylistDropTargetGui, WhatADragCarriesDecidesItsItemsAndARefusedDropSaysWhy) {
  struct TCase {
    const char* Name;
    std::function<void(QMimeData&, PlaylistDropTargetGui&)> Fill;
    TPlaylistDragSourceType Source;
    QStringList Dropped;
    QString Log;
  };
  // A playlist wins over files carried by the same drag: the second case expects One and Two, not
  // Song. The broken playlist still counts as stPlaylist, because the format is present although
  // its content cannot be read. Log is compared as a prefix, and an empty Log means that nothing
  // may be logged.
  const TCase cases[] = {
      {"playlist", [](QMimeData& ioData, auto&) { ioData.setData(PlaylistMime(), kTwoItems); }, stPlaylist,
       {"One", "Two"}, {}},
      {"playlist and files",
       [](QMimeData& ioData, auto& ioTest) {
         ioData.setData(PlaylistMime(), kTwoItems);
         ioData.setUrls(ioTest.Files({"Artist - Song.wav"}));
       },
       stPlaylist, {"One", "Two"}, {}},
      {"files", [](QMimeData& ioData, auto& ioTest) { ioData.setUrls(ioTest.Files({"Artist - Song.wav", "b.wav"})); },
       stFiles, {"Song", "b"}, {}},
      {"text", [](QMimeData& ioData, auto&) { ioData.setText("just words"); }, stNone, {},
       "Warning:Cannot drop here: it holds neither a playlist nor files"},
      {"image", [](QMimeData& ioData, auto&) { ioData.setImageData(QImage(4, 4, QImage::Format_RGB32)); }, stNone, {},
       "Warning:Cannot drop here: it holds neither a playlist nor files"},
      {"web address", [](QMimeData& ioData, auto&) { ioData.setUrls({QUrl("http://example.com/a.wav")}); }, stNone,
       {}, "Warning:Cannot drop here: it holds neither a playlist nor files"},
      {"broken playlist", [](QMimeData& ioData, auto&) { ioData.setData(PlaylistMime(), "<Playlist><Playl"); },
       stPlaylist, {}, "Warning:Cannot drop here: "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Cleared for each case, or a refused drop would show the titles of the case before it.
    fDropped = {};
    QMimeData data;
    c.Fill(data, *this);
    const int logged = LogLines().size();
    // An empty Dropped column stands for a refusal, which both the enter and the drop have to
    // report.
    EXPECT_EQ(Enter(data), !c.Dropped.isEmpty());
    EXPECT_EQ(fTarget->SourceType(), c.Source);
    EXPECT_EQ(Drop(data), !c.Dropped.isEmpty());
    EXPECT_EQ(Titles(fDropped), c.Dropped);
    const QStringList log = LogLines().mid(logged);
    if (c.Log.isEmpty()) {
      EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
    } else {
      // Enter and drop are both refused, yet only one line may appear, so the reason is not
      // repeated for the same drag.
      ASSERT_EQ(log.size(), 1);
      EXPECT_TRUE(log[0].startsWith(c.Log)) << log[0].toStdString();
      // The reason is given, not just the refusal.
      EXPECT_GT(log[0].size(), QStringLiteral("Warning:Cannot drop here: ").size()) << log[0].toStdString();
    }
  }
}

TEST_F(PlaylistDropTargetGui, TheOwnerDecidesWhileTheFilesHoverAndTheyAreImportedOnlyOnRelease) {
  fMaxItems = 1;
  QMimeData two;
  two.setUrls(Files({"a.wav", "b.wav"}));
  EXPECT_FALSE(Enter(two));
  // The owner's refusal does not empty the hovering items: both files are still listed.
  EXPECT_EQ(fTarget->DragItems()->GetCount(), 2);
  EXPECT_EQ(LogLines().last(), "Warning:Cannot drop here: these items cannot be dropped here");

  // A playlist file hovers as one item made from its name and is unpacked on release.
  QMimeData list;
  list.setUrls({QUrl::fromLocalFile(WriteTempFile("list.trp", kTwoItems))});
  // The owner's limit of one is met here because the unopened file counts as a single item; the
  // release below still delivers the two items inside it.
  EXPECT_TRUE(Enter(list));
  ASSERT_EQ(fTarget->DragItems()->GetCount(), 1);
  EXPECT_EQ(fTarget->DragItems()->GetItem(0)->GetObjectClassID(), "EmbeddedPlaylist");
  EXPECT_TRUE(Drop(list));
  EXPECT_EQ(Titles(fDropped), (QStringList{"One", "Two"}));
  EXPECT_EQ(fTarget->DragItems()->GetCount(), 0);
  // The drop clears the items but keeps the file name, so the two lists have to be checked
  // separately.
  EXPECT_EQ(fTarget->DragFilenames()->GetCount(), 1);

  // One that cannot be read is refused, and the log says why.
  QMimeData broken;
  broken.setUrls({QUrl::fromLocalFile(WriteTempFile("broken.trp", "<Playlist><Hologram/></Playlist>"))});
  // The unknown class is already noticed on entering, before any release.
  EXPECT_FALSE(Enter(broken));
  EXPECT_EQ(LogLines().last(), "Warning:Cannot drop here: Unknown class: Hologram");
}

TEST_F(PlaylistDropTargetGui, LeavingEmptiesTheItemsAndEnteringAgainBuildsThem) {
  QMimeData data;
  data.setData(PlaylistMime(), kTwoItems);
  EXPECT_TRUE(Enter(data));
  SendDragLeave(*fWindow);
  EXPECT_EQ(fTarget->DragItems()->GetCount(), 0);
  // The same data object is sent again, so the two items show that leaving did not make the target
  // treat this drag as already handled.
  EXPECT_TRUE(Enter(data));
  EXPECT_EQ(fTarget->DragItems()->GetCount(), 2);
}
