/*
 * Opens small browser panes of a test instance and compares what their widgets show with
 * playlists, files and settings prepared beforehand. The fixture's Open makes a pane by its class
 * ID and gives it to the test, Item makes the entries, and the helpers at the top read cells and
 * visible columns from a pane's tree view. Tests that read a view's rows first wait for the row
 * count with WaitFor, which serves the events. The last two tests turn to the configuration: what
 * the settings page and the option functions write, and what is read back.
 */
#include "TBrowserTest.h"

#include "modules/CoreGUI/Browsers/TBasePlaylistBrowserForm.h"
#include "modules/CoreGUI/Browsers/TBrowserConfigPageForm.h"
#include "modules/CoreGUI/Browsers/TClockBrowserForms.h"
#include "modules/CoreGUI/Browsers/TCommentViewerBrowserForm.h"
#include "modules/CoreGUI/Browsers/TPlaylistFileBrowserForm.h"
#include "modules/CoreGUI/Browsers/TRecycleBinBrowserForm.h"
#include "modules/CoreGUI/ScreenObjects/TLEDClock.h"

#include "GUI/BrowserOptions.h"
#include "GUI/Editors/TTextPlaylistTreeView.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Instance/IFactory.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemMetadata.h"
#include "Playlist/IRecycleBinPlaylist.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileOperations.h"

#include "ModalAnswer.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using TTV = TTextPlaylistTreeView;

// Reads the display text from the model, not from what is painted. An invalid index gives an empty
// text, so wait for the rows before comparing cells.
QString Cell(TTextPlaylistTreeView& iView, int iRow, int iColumn) {
  return iView.model()->index(iRow, iColumn).data().toString();
}

// Goes through the logical column numbers, so the result is in the order of the column
// enumeration, wherever the header places the sections.
QList<int> ShownColumns(TTextPlaylistTreeView& iView) {
  QList<int> shown;
  for (int column = 0; column < TTV::tcCount; ++column)
    if (!iView.header()->isSectionHidden(column)) shown.append(column);
  return shown;
}

}  // namespace

class SmallPanesGui : public TBrowserTest {
protected:
  // The cast checks that the class registered under this ID really makes a T. The caller owns the
  // pane; it is put into no host, so it gets its size here.
  template <class T>
  std::unique_ptr<T> Open(const QString& iClassID) {
    std::unique_ptr<T> pane(dynamic_cast<T*>(CreatePane(iClassID)));
    EXPECT_TRUE(pane);
    pane->resize(400, 300);
    return pane;
  }
  Ref<IPlaylistItem> Item(const QString& iTitle, const QString& iComment = {}) {
    const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(fInstance);
    item->SetTitle(iTitle);
    item->SetComment(iComment);
    return item;
  }
};

// The bare item is added first and the played list then inserted at 0, so "With record" is row 0
// and "Without record" row 1.
TEST_F(SmallPanesGui, TheRecycleBinShowsWhenItemsWereToStartAndADashWithoutARecord) {
  const Ref<IRecycleBinPlaylist> bin = RecycleBinOf(fInstance);
  const Ref<IPlaylist> played = CreateTemporaryPlaylist(fInstance);
  played->Add(Item("With record"));
  // The time is recorded on the metadata of the played list, not on the item, so row 0 shows it
  // only if the insert carries the metadata along. 10.5 hours is half past ten; the expected text
  // is formatted from the same value and so holds for any time format.
  Supports<IPlaylistItemMetadata>(played->GetListItemMetadata(0))->SetStartTime(sttStarted, 10.5 * kOneHour);
  bin->Add(Item("Without record"));
  bin->InsertList(0, played, true);
  auto pane = Open<TRecycleBinBrowserForm>("RecycleBinBrowser");
  TTextPlaylistTreeView& view = *pane->TreeView();
  ASSERT_TRUE(WaitFor([&view] { return view.model()->rowCount() == 2; }));
  EXPECT_EQ(ShownColumns(view), (QList<int>{TTV::tcTime, TTV::tcTitle}));
  EXPECT_EQ(Cell(view, 0, TTV::tcTitle), "With record");
  EXPECT_EQ(Cell(view, 0, TTV::tcTime), FormatDateTimeEx("tt", 10.5 * kOneHour));
  EXPECT_EQ(Cell(view, 1, TTV::tcTime), "-");
  EXPECT_FALSE(view.PlaylistOptions().Contains(poEditItem));
  EXPECT_EQ(pane->GetImage(), biRecycleBin);
  // The selection is what the host inserts.
  view.selectAll();
  EXPECT_EQ(pane->GetSelection()->GetCount(), 2);
}

// The file is saved before the pane is made, because the pane gets nothing but the file name in
// its preset.
TEST_F(SmallPanesGui, ThePlaylistFilePaneShowsTheFileAndAnEmptyListWhenItFails) {
  const Ref<IPlaylist> list = CreatePlaylist(fInstance);
  list->Add(Item("One"));
  list->Add(Item("Two"));
  SavePlaylistToFile(fInstance, list, TempPath("show.trp"));
  const Ref<ISXMLDocument> preset =
      CreateXMLDocFromXML("<PlaylistFileBrowser Filename=\"" + TempPath("show.trp") + "\"/>");
  // The pane class is picked by its place among the registered browser classes. A change in the
  // registration order gives another class, which the cast below reports.
  std::unique_ptr<TBaseBrowserForm> pane(Supports<IBrowserClass>(fInstance->GetFactory()->GetClasses(IBrowser::IID).at(2))
                                             ->CreateInstanceXML(fInstance, preset->GetDocumentElement()));
  auto* file = dynamic_cast<TPlaylistFileBrowserForm*>(pane.get());
  ASSERT_TRUE(file);
  TTextPlaylistTreeView& view = *file->TreeView();
  ASSERT_TRUE(WaitFor([&view] { return view.model()->rowCount() == 2; }));
  EXPECT_EQ(ShownColumns(view), (QList<int>{TTV::tcNumber, TTV::tcTitle, TTV::tcArtist, TTV::tcDuration}));
  EXPECT_EQ(Cell(view, 1, TTV::tcTitle), "Two");
  EXPECT_EQ(file->GetCaption(), "Playlist");
  // Saving must give back the attribute the pane was made from, or a stored pane would lose its
  // file.
  EXPECT_EQ(file->SaveAsXML(*CreateXMLDoc())->GetAttribute("Filename"), TempPath("show.trp"));

  WriteTempFile("show.trp", "<broken");
  QString shown;
  // Has to be prepared before Reload: the message is modal, and the call would wait for an answer
  // nobody gives.
  AnswerNextModal([&shown](QWidget* iDialog) {
    shown = DialogText(iDialog);
    ClickButton(iDialog, "OK");
  });
  file->Reload();
  EXPECT_FALSE(shown.isEmpty());
  // The two rows of the earlier load must go as well; after a failed load the pane does not keep
  // showing the old list.
  ASSERT_TRUE(WaitFor([&view] { return view.model()->rowCount() == 0; }));
}

// An interval of 100 milliseconds makes the ten updates a second. The test calls UpdateTime
// itself, so it does not have to wait for the timer.
TEST_F(SmallPanesGui, TheClockShowsTheInstancesTimeInTheLongFormatTenTimesASecond) {
  auto pane = Open<TClockBrowserForm>("ClockBrowser");
  const QTimer* timer = pane->findChild<QTimer*>();
  ASSERT_TRUE(timer);
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 100);
  // Two different seconds show that the label follows the clock and does not just keep its first
  // text.
  for (const int second : {5, 6}) {
    fClock.SetNow(EncodeDateTime(2024, 1, 16, 12, 34, second, 0));
    pane->UpdateTime();
    EXPECT_EQ(pane->TimeLabel()->text(), FormatDateTimeEx("tt", fInstance->FakeNow()));
  }
  // The loop ends at 12:34:06. Looking for "06" makes sure the seconds are part of the text, which
  // comparing two results of the same format would not show.
  EXPECT_TRUE(pane->TimeLabel()->text().contains("06"));
  auto led = Open<TLEDClockBrowserForm>("LEDClockBrowser");
  EXPECT_TRUE(led->Clock());
  EXPECT_EQ(led->GetImage(), biClock);
}

// The cases run in this order on one pane. The empty selection leaves "before" standing, two items
// show "First", and an item with an empty comment clears the box, which sets it apart from
// dropping nothing.
TEST_F(SmallPanesGui, TheCommentViewerShowsTheFirstDroppedItemsComment) {
  auto pane = Open<TCommentViewerBrowserForm>("CommentViewerBrowser");
  const Ref<IPlaylist> list = CreatePlaylist(fInstance);
  TTextPlaylistTreeView source(nullptr, QString(), fInstance);
  source.SetList(list);
  struct TCase {
    QStringList Comments;  // one item each; none: an empty selection
    QString Shown;
  };
  pane->Memo()->setPlainText("before");
  for (const TCase& drop : {TCase{{}, "before"}, TCase{{"First", "Second"}, "First"}, TCase{{""}, ""}}) {
    while (list->GetCount() > 0) list->Delete(0);
    for (const QString& comment : drop.Comments) list->Add(Item("Item", comment));
    // The view must have caught up with the refilled list before selectAll, or the selection would
    // be made on the rows of the case before.
    ASSERT_TRUE(WaitFor([&] { return source.model()->rowCount() == int(drop.Comments.size()); }));
    source.selectAll();
    pane->DropFrom(&source);
    EXPECT_EQ(pane->Memo()->toPlainText(), drop.Shown);
  }
  EXPECT_FALSE(TCommentViewerBrowserForm::AcceptsSource(pane.get()));
}

// With a font 13 pixels high the nodes are 20 high. QFontInfo gives the size of the font really
// used, also where the font was set in points.
TEST_F(SmallPanesGui, ANodeHeightMissingFromTheSkinIsTheFontHeightPlusSeven) {
  auto pane = Open<TRecycleBinBrowserForm>("RecycleBinBrowser");
  EXPECT_EQ(pane->NodeHeight(), QFontInfo(pane->TreeView()->font()).pixelSize() + 7);
}

// Removes the first of three folders on the page, empties the extensions and unticks one option,
// then checks the stored keys and a host made from them.
TEST_F(SmallPanesGui, TheBrowserPageWritesWhatIsLeftAndKeepsTreeEntries) {
  IConfiguration& config = *fInstance->GetConfig();
  for (const auto& [key, value] : {std::pair{"Item0", "/a"}, std::pair{"Item1", "+/b & c"}, std::pair{"Item2", "/c"}})
    config.WriteString("gui", "HotDirs", key, value);
  config.WriteString("Trevalon", "Options", "ExtraFileExtensions", "xyz abc");
  config.WriteOnOff("gui", "Browser", "OldStyle", true);
  std::unique_ptr<TBrowserConfigPageForm> page(static_cast<TBrowserConfigPageForm*>(
      TBrowserConfigPageForm::FormClassInfo().CreatePage(nullptr, false, fInstance)));
  EXPECT_EQ(TBrowserConfigPageForm::GetPath(), "GUI\\Browser");
  // One row for each stored option; row 5 is the one kept under the key "OldStyle", switched on
  // above.
  ASSERT_EQ(page->clbBrowserOptions->count(), 13);
  EXPECT_EQ(page->clbBrowserOptions->item(5)->text(), "Show panes as tabs");
  EXPECT_EQ(page->clbBrowserOptions->item(5)->checkState(), Qt::Checked);
  EXPECT_EQ(page->edExtraFileExtensions->text(), "xyz abc");
  ASSERT_EQ(page->lbHotDirs->count(), 3);
  EXPECT_EQ(page->lbHotDirs->item(1)->text(), "+/b & c");

  page->lbHotDirs->item(0)->setSelected(true);
  page->RemoveHotDirs();
  page->edExtraFileExtensions->clear();
  page->clbBrowserOptions->item(5)->setCheckState(Qt::Unchecked);
  page->SavePermanently();
  // The folders left are numbered anew: "+/b & c" moves from Item1 to Item0 and "/c" from Item2 to
  // Item1. Item2 must be gone, or "/c" would be listed twice. The default values differ from the
  // expected ones, so a missing key cannot pass for a stored one.
  EXPECT_EQ(config.ReadSectionItems("gui", "HotDirs")->GetCount(), 2);
  EXPECT_EQ(config.ReadString("gui", "HotDirs", "Item0", "?"), "+/b & c");
  EXPECT_EQ(config.ReadString("gui", "HotDirs", "Item1", "?"), "/c");
  EXPECT_EQ(config.ReadString("gui", "HotDirs", "Item2", "gone"), "gone");
  EXPECT_EQ(config.ReadString("Trevalon", "Options", "ExtraFileExtensions", "?"), "");
  EXPECT_FALSE(config.ReadOnOff("gui", "Browser", "OldStyle", true));
  // A host made afterwards offers exactly the folders left.
  CreateHost();
  EXPECT_EQ(fHost->HotDirs(), (QStringList{"+/b & c", "/c"}));
}

// The stored form others read: one on/off key per option in the options' order, written over the
// keys already there and beside the section's other keys.
TEST_F(SmallPanesGui, TheBrowserOptionsAreStoredOneOnOffKeyEach) {
  // FileDuration is there beforehand as "off" and must turn to "on" in its old place ahead of
  // Other; the twelve keys not there yet follow after Other.
  IConfiguration& config = *fInstance->GetConfig();
  config.WriteString("gui", "Browser", "FileDuration", "off");
  config.WriteString("gui", "Browser", "Other", "kept");
  WriteBrowserOptions(config, {boOldStyle, boFileDuration, boSearchAutoComplete});
  // The test reads the file itself, so the changes have to be on disk first.
  config.Flush();
  QFile file(TempPath("config/gui.ini"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Compared byte for byte: the UTF-8 byte order mark, the CRLF line ends and the empty line after
  // the section are part of the stored form.
  EXPECT_EQ(file.readAll().toStdString(),
            "\xEF\xBB\xBF[Browser]\r\nFileDuration=on\r\nOther=kept\r\nFullHeight=off\r\nSeparateWindow=off\r\n"
            "VisibleAtStartup=off\r\nAlwaysOnTop=off\r\nToolbarButton=off\r\nOldStyle=on\r\n"
            "ResizablePanes=off\r\nDirectoryAutoUpdate=off\r\nDirectoryReadOnly=off\r\n"
            "DisableExplorerColors=off\r\nSearchHistory=off\r\nSearchAutoComplete=on\r\n\r\n");
  EXPECT_EQ(ReadBrowserOptions(config), (TBrowserOptions{boOldStyle, boFileDuration, boSearchAutoComplete}));
}
