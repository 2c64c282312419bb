/*
 * Runs the library's item list against a real database and checks its rows, text filter, colours,
 * menu, dragging and export. Show sets a folder filter and waits until loading has ended; only
 * then can a test read or select rows. The text filter merely hides loaded rows, so Column still
 * returns them all in list order, while VisibleTitles returns those left, sorted as text. A change
 * saved to the library reaches its row through UpdateItem or a new load.
 */
#include "TDBLibraryGuiTest.h"

#include "DB/GUI/TreeViews/TDBItemTreeView.h"
#include "modules/CoreGUI/ICoreGUIModule.h"

#include "support/ExternalDrag.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"

#include <QAction>
#include <QColor>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

// The library's item list on the library of SQLite.
class DBItemListGui : public TDBLibraryGuiTest {
protected:
  void SetUp() override {
    TDBLibraryGuiTest::SetUp();
    fList = std::make_unique<TDBItemTreeView>(nullptr, fInstance, fLibrary);
    fList->resize(800, 400);
    fList->show();
  }
  void TearDown() override {
    fList.reset();
    TDBLibraryGuiTest::TearDown();
  }
  // Lists the folder (none: every item) and waits for the rows.
  void Show(const QString& iFolder = {}) {
    Ref<IStrings> parameters;
    if (!iFolder.isEmpty()) {
      parameters = MakeRef<TStringsAdapter>();
      parameters->Add("folder=" + iFolder);
    }
    fList->SetItemFilter(parameters);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(WaitFor([&] { return !fList->IsLoading(); }));
  }
  // The titles of the rows the filter leaves, sorted.
  QStringList VisibleTitles() const {
    QStringList titles;
    for (int row = 0; row < fList->RowCount(); ++row)
      if (!fList->IsRowHidden(row)) titles.append(fList->Text(row, TDBItemTreeView::icTitle));
    titles.sort();
    return titles;
  }
  // Replaces the selection by the rows with these titles, hidden ones included. An empty list
  // selects nothing, and a title without a row is passed over without a failure.
  void Select(const QStringList& iTitles) {
    fList->clearSelection();
    for (int row = 0; row < fList->RowCount(); ++row)
      if (iTitles.contains(fList->Text(row, TDBItemTreeView::icTitle)))
        fList->selectionModel()->select(fList->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // An invalid QVariant means that the cell has no background of its own.
  QVariant Fill(int iRow, int iColumn) const {
    return fList->model()->index(iRow, iColumn).data(Qt::BackgroundRole);
  }
  // A file item of the library whose file lies in the storage "Main".
  QString AddFileItem(const QString& iTitle) {
    // The connection learns the storages when it connects.
    fLibrary->SetActive(false);
    fLibrary->SetActiveSync();
    const QString path = WriteTempFile("Main/" + iTitle + ".wav", "RIFF");
    const Ref<IFilePlaylistItem> item = CreateFilePlaylistItem(fInstance, path, {});
    item->SetTitle(iTitle);
    return fLibrary->SavePlaylistItemEx(item, TDBSaveOptions{soAddItem, soForceFolder}, fMusic)->GetDatabaseID();
  }

  std::unique_ptr<TDBItemTreeView> fList;
};

TEST_F(DBItemListGui, TheTextFilterMatchesWordsInTheChosenFields) {
  Show();
  struct TCase {
    const char* Text;
    TDatabaseSearchFields Fields;
    QStringList Titles;
  };
  const QStringList all{"Headlines", "Item 10", "Item 2", "Thunder"};
  // Blanks around the text are ignored, and without dbsfFullText a word matches only from its
  // start: "under" misses Thunder. With dbsfAdvanced the words may be spread over the fields, so
  // "abba item" finds two rows where the same text without it finds none. "00:05" misses the item
  // of 5 seconds, shown as 00:00:05, because the duration is compared from its front.
  const TCase cases[] = {
      {"  thu \t", {dbsfTitle}, {"Thunder"}},
      {"under", {dbsfTitle}, {}},
      {"under", {dbsfTitle, dbsfFullText}, {"Thunder"}},
      {"ITEM", {dbsfTitle}, {"Item 10", "Item 2"}},
      {"abba item", {dbsfArtist, dbsfTitle, dbsfAdvanced}, {"Item 10", "Item 2"}},
      {"abba thunder", {dbsfArtist, dbsfTitle, dbsfAdvanced}, {}},
      {"abba item", {dbsfArtist, dbsfTitle}, {}},
      {"   ", {dbsfTitle, dbsfAdvanced}, all},
      // The duration column's text: 40 and 5 seconds, not one minute or five.
      {"00:00", {dbsfDuration}, {"Item 10", "Item 2"}},
      {"00:05", {dbsfDuration}, {"Thunder"}},
      // The comment has no column to search here.
      {"abba", {dbsfComment}, {}},
      {"", {}, all},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    fList->SetTextFilter(c.Text, c.Fields);
    EXPECT_EQ(VisibleTitles(), c.Titles);
  }
  // A new load shows every row again.
  fList->SetTextFilter("thunder", {dbsfTitle});
  fList->Reload();
  ASSERT_TRUE(WaitFor([&] { return !fList->IsLoading(); }));
  EXPECT_EQ(VisibleTitles(), all);
}

TEST_F(DBItemListGui, IDsSortAsNumbersAndOtherTextAsZero) {
  // Adds items until one has the ID 10, so that IDs of one and two digits meet in the list; as
  // text, 10 would come before 9. The last ID checked is exactly 10, so the fixture itself must
  // use fewer than ten.
  while (AddItem("Filler", "", 1, fNews).toInt() < 10) {
  }
  Show();
  const Ref<IPlaylistItem> odd = CreateDummyPlaylistItem(fInstance);
  // An ID that is no number counts as 0 and so comes before 1 in ascending order.
  odd->SetDatabaseID("x");
  odd->SetTitle("Odd");
  fList->AddItem(odd);
  fList->SortBy(TDBItemTreeView::icID, Qt::AscendingOrder);
  const QStringList ids = Column(*fList, TDBItemTreeView::icID);
  EXPECT_EQ(ids.first(), "x");
  EXPECT_LT(ids.indexOf("9"), ids.indexOf("10"));
  EXPECT_EQ(ids.last(), "10");
  // The added row is the focused and only selected one.
  EXPECT_EQ(fList->GetSelectedIDs(), QStringList({"x"}));
}

TEST_F(DBItemListGui, ItemColorsByRowFirstColumnOrNone) {
  const Ref<ICoreGUIModule> module = GetModule<ICoreGUIModule>(fInstance, true);
  TPlaylistItemTypeColorArray colors = module->GetItemTypeColors();
  // With all other types cleared, only the dummies' colour can paint a row.
  colors.fill(clNone);
  // The library's dummies.
  colors[pitDummy] = clRed;
  module->SetItemTypeColors(colors);
  Show(fMusic);
  // The change message reaches the list through its queue.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  struct TCase {
    TShowItemColors Mode;
    bool IDFilled;
    bool TitleFilled;
  };
  // The ID is the first column here, so it stays filled under sicFirstColumn while the title does
  // not.
  for (const TCase c : {TCase{sicRow, true, true}, TCase{sicFirstColumn, true, false}, TCase{sicOff, false, false}}) {
    SCOPED_TRACE(int(c.Mode));
    fList->SetShowItemColors(c.Mode);
    EXPECT_EQ(Fill(0, TDBItemTreeView::icID).isValid(), c.IDFilled);
    EXPECT_EQ(Fill(0, TDBItemTreeView::icTitle).isValid(), c.TitleFilled);
    if (c.IDFilled) {
      EXPECT_EQ(Fill(0, TDBItemTreeView::icID).value<QColor>(), QColor(Qt::red));
    }
  }
  // A type without colour and a row without its own leave the row unpainted.
  colors[pitDummy] = clNone;
  module->SetItemTypeColors(colors);
  ASSERT_TRUE(WaitUntilMessagesIdle());
  // The loop ended with sicOff, under which nothing is painted anyway; sicRow leaves the missing
  // colour as the only reason for an unpainted row.
  fList->SetShowItemColors(sicRow);
  EXPECT_FALSE(Fill(0, TDBItemTreeView::icID).isValid());
  EXPECT_FALSE(Fill(0, TDBItemTreeView::icTitle).isValid());
}

TEST_F(DBItemListGui, UpdateItemRefreshesMovesOrRemovesTheRow) {
  Show(fMusic);
  fList->SortBy(TDBItemTreeView::icTitle, Qt::AscendingOrder);
  // Sorting by title treats the digits as a number, so Item 2 is in row 0 and Item 10 in row 1.
  // The IDs are taken now because the cases below move and remove rows.
  const QString item2 = fList->GetDatabaseID(0);
  const QString item10 = fList->GetDatabaseID(1);
  fList->SetTextFilter("item", {dbsfTitle});
  struct TCase {
    const char* Name;
    std::function<void()> Act;
    QStringList Titles;
    QStringList Visible;
  };
  // The cases run in this order, and each starts from the list the one before left. Titles follows
  // the list's own order, Item 2 before Item 10, while Visible is sorted as plain text, which puts
  // Item 10 first.
  const TCase cases[] = {
      {"an item without ID does nothing", [&] { fList->UpdateItem(CreateDummyPlaylistItem(fInstance)); },
       {"Item 2", "Item 10"}, {"Item 10", "Item 2"}},
      {"a new title moves the row and the filter hides it",
       [&] {
         // The new title sorts after Item 10, so the row moves from 0 to 1, and the filter "item",
         // still in force, hides it.
         const Ref<IPlaylistItem> item = fLibrary->CreatePlaylistItem(item2);
         item->SetTitle("Song 2");
         fLibrary->SavePlaylistItemEx(item, {}, {});
         fList->UpdateItem(item);
       },
       {"Item 10", "Song 2"}, {"Item 10"}},
      {"an item that left the folder loses its row",
       [&] {
         // Both items lose the folder but stay in the library, so item10 can still be loaded. Only
         // its row goes, as UpdateItem is called for that item alone; Song 2 stays listed, though
         // hidden by the filter.
         fLibrary->DeleteAllItemsFromFolder(fMusic);
         fList->UpdateItem(fLibrary->CreatePlaylistItem(item10));
       },
       {"Song 2"}, {}},
      {"an item that is not listed changes nothing but the filter applies",
       [&] {
         // The new filter brings Song 2 back into view, and updating item10 must not give it a row
         // again.
         fList->SetTextFilter("song", {dbsfTitle});
         fList->UpdateItem(fLibrary->CreatePlaylistItem(item10));
       },
       {"Song 2"}, {"Song 2"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Act();
    EXPECT_EQ(Column(*fList, TDBItemTreeView::icTitle), c.Titles);
    EXPECT_EQ(VisibleTitles(), c.Visible);
  }
}

// Collects the messages of an operation.
class TMessages : public TDummyProgressIndicator {
public:
  void AddMessage(const QString& iText) override { Texts.append(iText); }
  QStringList Texts;
};

TEST_F(DBItemListGui, AnExportCountsOnlyTheFilesThatArrived) {
  const Ref<IPlaylist> items = CreatePlaylist(fInstance);
  const QString source = WriteTempFile("song.wav", "RIFF");
  // The RAM item comes first to show that its failure is reported and the export goes on with the
  // next item.
  items->Add(CreateFilePlaylistItem(fInstance, "ram:take.wav", {}));
  items->Add(CreateFilePlaylistItem(fInstance, source, {}));
  const Ref<TMessages> messages = MakeRef<TMessages>();
  // The names belong to the items by position: take.wav would be the RAM item's file, and copy.wav
  // is the copy of song.wav.
  const int exported = fList->ExportItems(items, TempPath(), {"take.wav", "copy.wav"}, messages);
  EXPECT_EQ(exported, 1);
  EXPECT_EQ(messages->Texts, QStringList({"Error exporting ram:take.wav: Cannot access RAM data from here."}));
  EXPECT_TRUE(QFile::exists(TempPath("copy.wav")));
  EXPECT_FALSE(QFile::exists(TempPath("take.wav")));
  // Without a name nothing is exported, and no indicator needs to watch.
  EXPECT_FALSE(fList->ExportAudioFile({}, TempPath("none.wav"), {}));
}

TEST_F(DBItemListGui, TheMenuFollowsTheSelection) {
  AddFileItem("Song");
  Show(fMusic);
  // The owner that imports edited files offers "Edit audio file...".
  fList->OnImportEditedFile = [](const Ref<IPlaylist>&, const QString&) {};
  struct TCase {
    QStringList Selected;
    std::vector<QAction*> Shown;
  };
  const std::vector<QAction*> all{fList->fMIDuplicateItem,     fList->fMIExportAudioFiles,  fList->fMIEditAudioFile,
                                  fList->fMIReplaceDummyByFile, fList->fMIReplaceFileByFile, fList->fMIReplaceFileByDummy,
                                  fList->fMIMassEditItem,      fList->fMIEditItem};
  // A dummy and a file together leave only export and mass edit. A single item swaps mass edit for
  // duplicate and edit and adds the replace entries of its kind: a dummy can become a file, a file
  // another file or a dummy.
  const TCase cases[] = {
      {{"Item 2", "Song"}, {fList->fMIExportAudioFiles, fList->fMIMassEditItem}},
      {{"Song"},
       {fList->fMIDuplicateItem, fList->fMIExportAudioFiles, fList->fMIEditAudioFile, fList->fMIReplaceFileByFile,
        fList->fMIReplaceFileByDummy, fList->fMIEditItem}},
      {{"Item 2"}, {fList->fMIDuplicateItem, fList->fMIExportAudioFiles, fList->fMIReplaceDummyByFile, fList->fMIEditItem}},
      {{}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Selected.join(", ").toStdString());
    Select(c.Selected);
    fList->UpdateMenu();
    // Checks both directions: an entry in Shown must be visible and any other one hidden.
    for (QAction* entry : all)
      EXPECT_EQ(entry->isVisible(), std::find(c.Shown.begin(), c.Shown.end(), entry) != c.Shown.end())
          << entry->text().toStdString();
    // Copy is offered even with no row selected.
    EXPECT_TRUE(fList->fMICopy->isVisible());
  }
}

TEST_F(DBItemListGui, DraggedItemsAreAPlaylistAndFilesFromOutsideGoToTheHandler) {
  Show(fMusic);
  Select({"Item 2", "Item 10"});
  EXPECT_TRUE(fList->HasDragData(IPlaylist::IID));
  EXPECT_FALSE(fList->HasDragData(IPlaylistItem::IID));
  EXPECT_EQ(Supports<IPlaylist>(fList->GetDragData(IPlaylist::IID))->GetCount(), 2);
  // Asking for a type that HasDragData denies throws instead of returning null.
  EXPECT_THROW(fList->GetDragData(IPlaylistItem::IID), Exception);
  EXPECT_EQ(fList->GetDragDataLevel({}), -1);
  // The two items last 40 and 5 seconds.
  EXPECT_EQ(fList->GetSelectionDuration(), 45);
  EXPECT_EQ(fList->GetSelectedItemData()->GetCount(), 2);

  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(TempPath("a.mp3"))});
  // No OnDropFiles handler is set yet, so the list refuses the files; the same data is accepted
  // once the handler below is in place.
  EXPECT_FALSE(SendDragEnter(*fList->viewport(), files, {10, 10}));
  QStringList dropped;
  fList->OnDropFiles = [&](const Ref<IStrings>& iFiles) { dropped.append(iFiles->GetText().trimmed()); };
  EXPECT_TRUE(DropFromOutside(*fList->viewport(), files, {10, 10}));
  EXPECT_EQ(dropped, QStringList({TempPath("a.mp3")}));
}

TEST_F(DBItemListGui, RowsShowTheirObjectsFields) {
  const Ref<IPersistentObject> row = CreatePersistentObject();
  const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(fInstance);
  item->SetDatabaseID("7");
  item->SetTitle("Title");
  item->SetDuration(75);
  item->GetAttributes()->SetValue("Mood", "calm");
  TDBItemTreeView::FillItemObject(row, item);
  EXPECT_EQ(row->FindString("DatabaseID", {}), "7");
  EXPECT_EQ(row->FindNumber("Duration", 0), 75);
  // The default "-" tells an empty field from a missing one: Color is there, with no text.
  EXPECT_EQ(row->FindString("Color", "-"), "");
  Ref<IPersistentObject> attributes;
  ASSERT_TRUE(row->FindObject("Attributes", attributes));
  EXPECT_EQ(attributes->FindString("Mood", {}), "calm");
  // An item without markers gets no such field at all.
  EXPECT_FALSE(row->FindValue("Markers"));
  fList->AddItem(item);
  const int shown = fList->RowOfID("7");
  ASSERT_GE(shown, 0);
  // 75 seconds are 1 minute and 15 seconds.
  EXPECT_EQ(fList->Text(shown, TDBItemTreeView::icDuration), "00:01:15");
  EXPECT_EQ(fList->Text(shown, TDBItemTreeView::icLastScheduled), "");
  // Cue and level columns are there, hidden until the user shows them.
  EXPECT_TRUE(fList->isColumnHidden(TDBItemTreeView::icFirstMarker));
  EXPECT_FALSE(fList->isColumnHidden(TDBItemTreeView::icComment));
}
