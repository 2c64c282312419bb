/*
 * Runs the text playlist view and the single-item box on a started instance and reads what they
 * show through the Qt model and their public calls. The fixture fills a list, writes start times,
 * flags and gaps into the entries' metadata by hand, and gives the list to the view. Setting the
 * list is followed by a wait until the message queue is idle, and only then do the tests read
 * columns, ask for insertion points, drop files or open the properties dialog. The box test reuses
 * the same fixture, with the view as the source of a drag.
 */
#include "GUI/Editors/TEditPlaylistItemForm.h"
#include "GUI/Editors/TPlaylistItemEdit.h"
#include "GUI/Editors/TTextPlaylistTreeView.h"
#include "GUI/TPlaylistDropTarget.h"
#include "modules/Core/TCoreModule.h"
#include "modules/CoreGUI/TCoreGUIModule.h"

#include "Playlist/IContainerLikePlaylistItem.h"
#include "Playlist/IRegionContainerPlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemMetadata.h"
#include "Playlist/PlaylistFactory.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Classes/Objects/TUpdateGuard.h"

#include "ModalAnswer.h"
#include "support/ExternalDrag.h"

#include <QAction>
#include <QHeaderView>
#include <QMimeData>
#include <QUrl>

#include <memory>

namespace {

using TTV = TTextPlaylistTreeView;

// Start times count in days, so this is a bare time of day: 10/24, about 0.4167.
constexpr TDateTime kTen = 10 * kOneHour;

}  // namespace

class TextPlaylistTreeViewGui : public TInstanceTest {
protected:
  // The order matters: the settings file is on disk before the instance starts, and the list and
  // the view are made from the running instance.
  void SetUp() override {
    TInstanceTest::SetUp();
    // Two active regions, the second without a name of its own.
    WriteTempFile("config/Trevalon.ini", "[Regions]\r\nActiveCount=2\r\nItem1=Studio\r\n");
    CreateInstance({&TCoreModule::ClassInfo(), &TCoreGUIModule::ClassInfo()})->Initialize();
    // Only the two modules above are loaded, so the test itself names wav as an audio extension.
    // The files dropped later hold a single "x" and can be told as audio by their name alone.
    fInstance->GetFactory()->RegisterAudioFileExtension(QStringLiteral("wav"));
    // A list that keeps the times the test gives its entries.
    fList = CreateTemporaryPlaylist(fInstance);
    fView = std::make_unique<TTV>(nullptr, QString(), fInstance);
    // The height leaves empty space under the few rows; the drop test aims 20 pixels below the
    // last one and has to stay inside the viewport.
    fView->resize(800, 400);
  }
  void TearDown() override {
    // Takes things down in reverse: the view that shows the list, then the list, and only then
    // whatever the base class holds.
    fView.reset();
    fList = {};
    TInstanceTest::TearDown();
  }

  // Makes a dummy item that is in no list yet. The duration is in seconds, unlike the start times,
  // which are in days.
  Ref<IPlaylistItem> Item(const QString& iTitle, const QString& iArtist = {}, TTimeValue iDuration = 60) {
    const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(fInstance);
    item->SetTitle(iTitle);
    item->SetArtist(iArtist);
    item->SetDuration(iDuration);
    return item;
  }
  // A container takes only items it can play.
  Ref<IPlaylistItem> Silence(const QString& iTitle) {
    // Lasts 30 seconds, so the second of two such items in a container starts at offset 30 *
    // kOneSecond.
    const Ref<IPlaylistItem> item = CreateSilencePlaylistItem(fInstance);
    item->SetTitle(iTitle);
    item->SetDuration(30);
    return item;
  }
  // Adds the item and gives it a start time (days), status flags and an underrun before it.
  Ref<IPlaylistItem> Add(const Ref<IPlaylist>& iList, const Ref<IPlaylistItem>& iItem, TDateTime iStart,
                         TPlaylistItemStatusFlags iFlags = {}, TTimeValue iUnderrun = 0) {
    // The item has to be in the list first, because SetTimes asks that list for the item's
    // metadata.
    iList->Add(iItem);
    SetTimes(iList, iItem, iStart, iFlags, iUnderrun);
    return iItem;
  }
  // Overwrites all three values each time: a call without flags and underrun clears both, which is
  // how a test closes a gap again. The underrun is in seconds and is taken as given, not worked
  // out from the neighbours' times.
  void SetTimes(const Ref<IPlaylist>& iList, const Ref<IPlaylistItem>& iItem, TDateTime iStart,
                TPlaylistItemStatusFlags iFlags = {}, TTimeValue iUnderrun = 0) {
    // Start time, flags and underrun are looked up through the list that holds the item, so items
    // inside a container need the container's own playlist here, not fList.
    const Ref<IPlaylistItemMetadata> metadata = iList->GetMetadataOfItem(iItem);
    // Lives until the function returns, so the three setters below fall under one update.
    TUpdateGuard guard(*metadata);
    metadata->SetStartTime(sttCalculated, iStart);
    metadata->SetStatusFlags(iFlags);
    metadata->SetCalculatedDuration(cdtUnderrun, iUnderrun);
  }
  // A failed wait ends only this helper, since a fatal assertion returns from the function it
  // stands in; the calling test goes on.
  void Show() {
    fView->SetList(fList);
    ASSERT_TRUE(WaitUntilMessagesIdle());
  }
  // The cells of one column, row by row, depth first.
  QStringList Column(int iColumn) {
    // Rows come out in the order they appear on screen when all are open: a container "Box" with
    // two items gives "Box", "Inner 1", "Inner 2". Columns read this way have the same length, so
    // one index fits them all.
    QStringList cells;
    std::function<void(const QModelIndex&)> visit = [&](const QModelIndex& iParent) {
      for (int row = 0; row < fView->model()->rowCount(iParent); ++row) {
        const QModelIndex index = fView->model()->index(row, iColumn, iParent);
        cells.append(index.data().toString());
        // Children hang under the cell in column 0, whichever column is being read, so the descent
        // uses that cell as parent and not the index above.
        visit(fView->model()->index(row, 0, iParent));
      }
    };
    visit({});
    return cells;
  }
  // Counts top-level rows of the view, underrun rows included, so it can differ from the item's
  // index in the list.
  QModelIndex Row(int iRow) { return fView->model()->index(iRow, 0); }
  void Focus(int iRow) {
    // Makes the row current and also selects it alone over its full width.
    fView->selectionModel()->setCurrentIndex(Row(iRow), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  // Gives an empty list for a null playlist, so that a test can pass the content of an item that
  // is no container.
  static QStringList Titles(const Ref<IPlaylist>& iList) {
    QStringList titles;
    for (int i = 0; iList && i < iList->GetCount(); ++i) titles.append(iList->GetItem(i)->GetTitle());
    return titles;
  }
  // Formats the wanted cells with the same kind of call for each, so that no test has to spell out
  // a time as text.
  QString Time(TDateTime iValue) { return FormatDateTimeEx(QStringLiteral("tt"), iValue); }

  Ref<IPlaylist> fList;
  std::unique_ptr<TTV> fView;
};

// One row for each way the time column can read: a plain start time, "-" for overflow, an empty
// cell for an item with padding, "?" for an unknown start, and the sum of two times inside a
// container.
TEST_F(TextPlaylistTreeViewGui, TimeAndNumberColumnsTellOverflowPaddingUnknownAndContainerOffsets) {
  Add(fList, Item("Plain"), kTen);
  Add(fList, Item("Overflow"), kTen, {pisfOverflow});
  const Ref<IPlaylistItem> padded = Add(fList, Silence("Padded"), kTen);
  padded->SetPadding(2);
  // A negative start stands for a time that is not known.
  Add(fList, Item("Unknown"), -1);
  const Ref<IPlaylistItem> container = CreateContainerPlaylistItem(fInstance);
  container->SetTitle("Box");
  const Ref<IPlaylist> content = Supports<IContainerLikePlaylistItem>(container)->GetPlaylist();
  const Ref<IPlaylistItem> inner1 = Silence("Inner 1");
  const Ref<IPlaylistItem> inner2 = Silence("Inner 2");
  content->Add(inner1);
  content->Add(inner2);
  // The container starts at 10:01, the base to which the offsets of its content are added.
  Add(fList, container, kTen + kOneMinute);
  fView->SetPlaylistOptions(fView->PlaylistOptions() + TTextPlaylistTreeViewOptions{poExpandContainers});
  Show();
  // The content's own times are offsets within the container.
  SetTimes(content, inner1, 0);
  // Shown as 10:01:30, which is the container's 10:01:00 plus this offset; the first item, at
  // offset 0, shows the container's own time.
  SetTimes(content, inner2, 30 * kOneSecond);
  // repaint() draws at once instead of queueing a paint event, so the new times have been through
  // a drawing before the cells are read.
  fView->viewport()->repaint();

  struct TRow {
    QString Number, Time, Title;
  };
  // Rows inside the container have no number, and they don't use one up: the numbers count only
  // entries of the outer list.
  const TRow expected[] = {
      {"1", Time(kTen), "Plain"},
      {"2", "-", "Overflow"},
      {"3", "", "Padded"},
      {"4", "?", "Unknown"},
      {"5", Time(kTen + kOneMinute), "Box"},
      {"", Time(kTen + kOneMinute), "Inner 1"},
      {"", Time(kTen + kOneMinute + 30 * kOneSecond), "Inner 2"},
  };
  const QStringList numbers = Column(TTV::tcNumber);
  const QStringList times = Column(TTV::tcTime);
  const QStringList titles = Column(TTV::tcTitle);
  // Has to be fatal: the loop below indexes all three columns by the length of the table.
  ASSERT_EQ(titles.size(), int(std::size(expected))) << titles.join('|').toStdString();
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].Title.toStdString());
    EXPECT_EQ(numbers[i], expected[i].Number);
    EXPECT_EQ(times[i], expected[i].Time);
    EXPECT_EQ(titles[i], expected[i].Title);
  }
}

// The gap is the value stored with the second item. A row is made for it only while poUnderruns is
// set, and such a row is no entry of the list.
TEST_F(TextPlaylistTreeViewGui, UnderrunRowsComeOnlyWithTheOptionAndGoAtTheNextSync) {
  const Ref<IPlaylistItem> first = Add(fList, Item("First"), kTen);
  // Starts at 11:00 with 90 seconds of underrun before it.
  const Ref<IPlaylistItem> second = Add(fList, Item("Second"), kTen + kOneHour, {}, 90);
  struct TCase {
    const char* Name;
    bool Option;
    QStringList Titles;
  };
  const TCase cases[] = {
      {"without the option", false, {"First", "Second"}},
      {"with the option", true, {"First", "Underrun", "Second"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Starts from the view's present options and changes just the one flag, so the others stay as
    // they are. The last case leaves the option on for the checks after the loop.
    TTextPlaylistTreeViewOptions options = fView->PlaylistOptions();
    if (c.Option)
      options.Include(poUnderruns);
    else
      options.Exclude(poUnderruns);
    fView->SetPlaylistOptions(options);
    Show();
    EXPECT_EQ(Column(TTV::tcTitle), c.Titles);
  }
  // The underrun row is red, says how long the gap is and when it starts.
  EXPECT_EQ(Row(1).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
  // The stored 90 seconds read as 1:30, and the time cell carries the 11:00 of the item after the
  // gap.
  EXPECT_EQ(Column(TTV::tcDuration)[1], "1:30");
  EXPECT_EQ(Column(TTV::tcTime)[1], Time(kTen + kOneHour));

  // Focus and previous reach over the underrun row to the item before.
  Focus(2);
  // Row 2 is "Second", because the underrun takes row 1.
  EXPECT_EQ(Titles(fView->GetFocusedAndPrevious()), (QStringList{"First", "Second"}));
  Focus(0);
  EXPECT_EQ(Titles(fView->GetFocusedAndNext()), (QStringList{"First", "Second"}));
  // The first item has none before it, and the answer is then an empty list, not the focused item
  // alone.
  EXPECT_EQ(Titles(fView->GetFocusedAndPrevious()), QStringList());
  Focus(1);
  EXPECT_EQ(Titles(fView->GetFocusedAndPrevious()), QStringList()) << "an underrun row is no item row";

  // The gap closes; the row goes with the list's next change.
  SetTimes(fList, second, kTen + kOneMinute);
  // Changing the metadata is not what the test relies on to remove the row; adding an item is the
  // list change that brings the rows up to date.
  fList->Add(Item("Third"));
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(Column(TTV::tcTitle), (QStringList{"First", "Second", "Third"}));
}

// Asks only where a drop would go; nothing is dropped, so the rows and indices stay the same
// through all cases.
TEST_F(TextPlaylistTreeViewGui, DropsLandBesideARowInsideAnOpenContainerOrARegionOrBeforeAnUnderrun) {
  const Ref<IPlaylistItem> first = Add(fList, Item("First"), kTen);
  const Ref<IPlaylistItem> container = CreateContainerPlaylistItem(fInstance);
  const Ref<IPlaylist> content = Supports<IContainerLikePlaylistItem>(container)->GetPlaylist();
  content->Add(Silence("Inner"));
  // The 30 seconds of underrun put an extra row before the container. From here on rows and list
  // indices differ: the container is row 2 but entry 1.
  Add(fList, container, kTen, {}, 30);
  const Ref<IPlaylistItem> regions = CreateRegionContainerPlaylistItem(fInstance);
  Add(fList, regions, kTen);
  fView->SetPlaylistOptions(fView->PlaylistOptions() + TTextPlaylistTreeViewOptions{poExpandContainers, poUnderruns});
  Show();
  // Rows: First, Underrun, the container with Inner under it, the region container with a row
  // per region.
  TListTreeNode& root = fView->Model().Root();
  ASSERT_EQ(root.Children.size(), 4u);
  // Plain pointers into nodes owned by the tree, valid as long as the rows are not rebuilt.
  TListTreeNode* firstRow = root.Children[0].get();
  TListTreeNode* underrunRow = root.Children[1].get();
  TListTreeNode* containerRow = root.Children[2].get();
  TListTreeNode* regionsRow = root.Children[3].get();
  ASSERT_EQ(underrunRow->Kind, TTV::kUnderrunKind);
  ASSERT_EQ(containerRow->Children.size(), 1u);
  ASSERT_EQ(regionsRow->Children.size(), 2u);
  EXPECT_EQ(fView->model()->index(0, TTV::tcTitle, fView->Model().IndexOf(regionsRow)).data().toString(), "Studio");
  // The settings name only the first of the two active regions, so the second row shows a name
  // made from its number.
  EXPECT_EQ(fView->model()->index(1, TTV::tcTitle, fView->Model().IndexOf(regionsRow)).data().toString(), "Region 2");
  TListTreeNode* innerRow = containerRow->Children[0].get();
  TListTreeNode* regionRow = regionsRow->Children[0].get();
  // Regions are numbered from 1 here: this is the playlist behind regionRow, the first child. The
  // reference also keeps it alive for the plain pointer in the table.
  const Ref<IPlaylist> region1 = Supports<IRegionContainerPlaylistItem>(regions)->GetContent(1);

  struct TCase {
    const char* Name;
    TListTreeNode* Node;
    TDropMode Mode;
    bool Result;
    const IInterface* List;
    int Index;
    TListTreeNode* ListNode;
  };
  // Index is a position in the target list. "no row" gives 3, the end of a list with three
  // entries; onto the container gives 1, after "Inner"; onto the underrun gives 1, the place of
  // the container that follows the gap. ListNode is the row that owns the target list, null for
  // the outer one.
  const TCase cases[] = {
      {"no row", nullptr, dmNowhere, true, fList.Get(), 3, nullptr},
      {"above a row", firstRow, dmAbove, true, fList.Get(), 0, nullptr},
      {"below a row", firstRow, dmBelow, true, fList.Get(), 1, nullptr},
      {"onto a container", containerRow, dmOnNode, true, content.Get(), 1, containerRow},
      {"below a row in a container", innerRow, dmBelow, true, content.Get(), 1, containerRow},
      {"onto a region", regionRow, dmOnNode, true, region1.Get(), 0, regionsRow},
      {"above a region", regionRow, dmAbove, false, nullptr, 0, nullptr},
      {"onto an underrun", underrunRow, dmOnNode, true, fList.Get(), 1, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TListTreeNode* listNode = nullptr;
    // No case wants -1, so an index that was never filled in fails the check.
    int index = -1;
    Ref<IBaseList> list;
    ASSERT_EQ(fView->GetInsertionPoint(c.Node, c.Mode, listNode, index, list), c.Result);
    if (!c.Result) continue;
    // The two sides are pointers to different interfaces, which may differ in address for one and
    // the same object, so their identities are compared.
    EXPECT_EQ(ObjectIdentity(list.Get()), ObjectIdentity(c.List));
    EXPECT_EQ(index, c.Index);
    EXPECT_EQ(listNode, c.ListNode);
  }
}

// A row's background is looked up in two steps: the item's own colour, then the colour of its
// type. With neither, the row has no background of its own.
TEST_F(TextPlaylistTreeViewGui, RowsTakeTheItemsColourElseTheColourOfItsTypeAsTheModuleAnnouncesIt) {
  const Ref<IPlaylistItem> coloured = Add(fList, Item("Coloured"), kTen);
  coloured->SetItemType(pitMusic);
  coloured->SetColor(RGBToColor(0, 0, 255));
  const Ref<IPlaylistItem> music = Add(fList, Item("Music"), kTen);
  music->SetItemType(pitMusic);
  const Ref<IPlaylistItem> news = Add(fList, Item("News"), kTen);
  news->SetItemType(pitNews);
  Show();
  // A cell without background data yields an invalid QColor, which is how the tests below tell "no
  // colour" from a real one.
  const auto background = [&](int iRow) { return Row(iRow).data(Qt::BackgroundRole).value<QColor>(); };
  EXPECT_EQ(background(0), QColor(0, 0, 255));
  EXPECT_FALSE(background(1).isValid());

  // The core GUI module's colours change: rows of the type follow once the module says so.
  const Ref<ICoreGUIModule> module = GetModule<ICoreGUIModule>(fInstance, true);
  TPlaylistItemTypeColorArray colors = module->GetItemTypeColors();
  // Clears the whole local copy first, so that music is the only type with a colour and the news
  // row must stay without.
  colors.fill(clNone);
  colors[pitMusic] = RGBToColor(0, 255, 0);
  module->SetItemTypeColors(colors);
  // The change reaches the view as a message, so the rows are read only after the queue has run
  // empty.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(background(0), QColor(0, 0, 255)) << "the item's own colour comes first";
  EXPECT_EQ(background(1), QColor(0, 255, 0));
  EXPECT_FALSE(background(2).isValid());
}

// While the artist has no column, the title cell shows "title - artist", and a title without
// artist stays bare, with no dash.
TEST_F(TextPlaylistTreeViewGui, HidingTheArtistColumnJoinsArtistIntoTitleAndSortsByIt) {
  Add(fList, Item("Song", "Zed"), kTen);
  Add(fList, Item("Song", "Abe"), kTen);
  Add(fList, Item("Alone"), kTen);
  Show();
  EXPECT_EQ(Column(TTV::tcTitle), (QStringList{"Song", "Song", "Alone"}));
  // Clears the artist's bit in the column mask and leaves the other default columns on.
  fView->UseColumns(fView->GetDefaultColumns() & ~(1u << TTV::tcArtist));
  EXPECT_EQ(Column(TTV::tcTitle), (QStringList{"Song - Zed", "Song - Abe", "Alone"}));
  // The order shows that the joined text is the sort key: by title alone the two songs would be
  // equal, and "Zed" stands before "Abe" in the list.
  fView->model()->sort(TTV::tcTitle, Qt::AscendingOrder);
  EXPECT_EQ(Column(TTV::tcTitle), (QStringList{"Alone", "Song - Abe", "Song - Zed"}));
}

// The same two files are dropped twice: without a key they become two entries, with Shift one
// container that holds both. Titles come from the file names without extension.
TEST_F(TextPlaylistTreeViewGui, DroppedFilesBecomeItemsOrWithShiftOneContainer) {
  Add(fList, Item("Already"), kTen);
  Show();
  struct TCase {
    const char* Name;
    Qt::KeyboardModifiers Keys;
    QStringList TopTitles;
    QStringList ContainerTitles;
  };
  const TCase cases[] = {
      {"plain", {}, {"Already", "one", "two"}, {}},
      {"with Shift", Qt::ShiftModifier, {"Already", "Container"}, {"one", "two"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    while (fList->GetCount() > 1) fList->Delete(1);
    // Built anew for each case, after the entries of the case before have been deleted down to
    // "Already".
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(WriteTempFile("one.wav", "x")), QUrl::fromLocalFile(WriteTempFile("two.wav", "x"))});
    // Below the last row.
    const QRect last = fView->visualRect(Row(0));
    EXPECT_TRUE(DropFromOutside(*fView->viewport(), data, QPoint(5, last.bottom() + 20), c.Keys));
    EXPECT_EQ(Titles(fList), c.TopTitles);
    // Null in the plain case, where entry 1 is the file item "one"; the titles then come out
    // empty, as the table has them.
    const Ref<IContainerLikePlaylistItem> container = Supports<IContainerLikePlaylistItem>(fList->GetItem(1));
    EXPECT_EQ(Titles(container ? container->GetPlaylist() : Ref<IPlaylist>()), c.ContainerTitles);
  }
  // A read-only view takes nothing.
  fView->SetReadOnly(true);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(WriteTempFile("three.wav", "x"))});
  const int count = fList->GetCount();
  // Aims at the top of the list, where a row is; the drop is refused and the count stays the same.
  EXPECT_FALSE(DropFromOutside(*fView->viewport(), data, QPoint(5, 5)));
  EXPECT_EQ(fList->GetCount(), count);
}

// The actions are set up when the menu is about to open, so the test calls PopupMenuPopup again
// after changing the options.
TEST_F(TextPlaylistTreeViewGui, PropertiesOpenOnTheFocusedItemOnlyWithTheEditOption) {
  const Ref<IPlaylistItem> item = Add(fList, Item("Edit me"), kTen);
  Show();
  Focus(0);
  fView->PopupMenuPopup();
  EXPECT_FALSE(fView->PropertiesAction()->isEnabled());
  fView->SetPlaylistOptions(fView->PlaylistOptions() + TTextPlaylistTreeViewOptions{poEditItem});
  fView->PopupMenuPopup();
  EXPECT_TRUE(fView->PropertiesAction()->isEnabled());
  EXPECT_TRUE(fView->ErrorCheckAction()->isEnabled());
  Ref<IPlaylistItem> shown;
  // Has to be in place before the action is triggered: the dialog is modal, and the trigger
  // returns only once this answer has cancelled it.
  AnswerNextModal([&](QWidget* iDialog) {
    auto* dialog = dynamic_cast<TEditPlaylistItemForm*>(iDialog);
    ASSERT_NE(dialog, nullptr);
    shown = dialog->Item();
    dialog->btnCancelClick();
  });
  fView->PropertiesAction()->trigger();
  // The dialog was given the very item of the list, not a copy.
  EXPECT_EQ(shown.Get(), item.Get());
}

// Takes over the fixture for its list and view, which serve as the drag source, and gives the box
// tests a suite name of their own.
class PlaylistItemEditGui : public TextPlaylistTreeViewGui {};

// Follows one counter through the ways an item gets into the box and out of it: 0 after setting it
// from code, 1 after the drag from the view, 2 after the files, still 2 after the refused text, 3
// after clearing.
TEST_F(PlaylistItemEditGui, TheBoxTakesTheFirstDraggedItemAsItsOwnAndTellsEveryChange) {
  TPlaylistItemEdit edit(nullptr, fInstance);
  int changes = 0;
  edit.OnItemChange = [&](TPlaylistItemEdit&) { ++changes; };
  EXPECT_EQ(edit.text(), "");
  EXPECT_FALSE(edit.ClearButton()->isEnabled());
  EXPECT_FALSE(edit.EditButton()->isEnabled());

  // Setting the item shows it without telling.
  edit.SetItem(Item("Jingle"));
  EXPECT_EQ(edit.text(), "Jingle");
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(edit.ClearButton()->isEnabled());

  // From a view: a copy of the first of two selected items.
  const Ref<IPlaylistItem> first = Add(fList, Item("Opener", "Station"), kTen);
  Add(fList, Item("Second"), kTen);
  Show();
  // Selects "Opener" and "Second"; the box has room for one item and takes the first.
  fView->selectAll();
  ASSERT_TRUE(edit.CanDropFrom(fView.get()));
  ASSERT_TRUE(edit.DropFrom(fView.get()));
  EXPECT_EQ(edit.text(), "Station - Opener");
  // The box holds another object than the list, so editing one leaves the other alone.
  EXPECT_NE(edit.Item().Get(), first.Get());
  EXPECT_EQ(changes, 1);
  // The box does not accept itself as a source.
  EXPECT_FALSE(edit.CanDropFrom(&edit));

  // From outside the program: item 0 of the dropped playlist; an empty one is refused.
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(WriteTempFile("bed.wav", "x")), QUrl::fromLocalFile(WriteTempFile("b.wav", "x"))});
  EXPECT_TRUE(DropFromOutside(edit, files, QPoint(5, 5)));
  EXPECT_EQ(edit.text(), "bed");
  EXPECT_EQ(changes, 2);
  QMimeData text;
  text.setText("nothing");
  // Plain text gives no item to take, so the box keeps "bed" and tells no change.
  EXPECT_FALSE(DropFromOutside(edit, text, QPoint(5, 5)));
  EXPECT_EQ(changes, 2);

  // The clear button.
  edit.ClearButton()->trigger();
  // An empty box holds a null item, not an item with an empty title.
  EXPECT_EQ(edit.Item().Get(), nullptr);
  EXPECT_EQ(edit.text(), "");
  EXPECT_EQ(changes, 3);
}
