/*
 * Runs the database window against a real SQLite library and checks what the user would see: tabs,
 * captions, menus, enabled commands, dialogs and list rows. A test usually prepares the library,
 * opens the window, moves the tree to a node and then calls the window's methods directly,
 * comparing the result with both the list and the library. Modal questions are answered by
 * callbacks that have to be armed before the call that raises them. Changes to stations, storages
 * or the user level need a reconnect before the window is opened.
 */
#include "TDBLibraryGuiTest.h"

#include "DB/GUI/TDBMainForm.h"
#include "DB/GUI/TreeViews/DBBrowserNodes.h"
#include "DB/GUI/TreeViews/TDBBrowserTreeView.h"
#include "DB/GUI/TreeViews/TDBItemTreeView.h"
#include "GUI/Editors/TEditPlaylistItemForm.h"

#include "ModalAnswer.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDevice.h"
#include "Classes/Devices/TAudioDeviceConfig.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/IFactoryClass.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TMessageActivity.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Playlist/IDBAddablePlaylistItem.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/TCartwallPagePlaylistItem.h"
#include "Playlist/TErrorPlaylistItem.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

// The database window on the library of SQLite.
class DBMainWindowGui : public TDBLibraryGuiTest {
protected:
  // The window was built on the fixture's instance and library, so it has to go before the base
  // class takes those down.
  void TearDown() override {
    fForm.reset();
    TDBLibraryGuiTest::TearDown();
  }
  void Open(bool iSubWindow = false) {
    // When a test opens a second window, the new one is constructed before reset() deletes the old
    // one, so both exist for a moment.
    fForm.reset(iSubWindow ? TDBMainForm::CreateAsSubWindow(nullptr, fInstance, fLibrary)
                           : new TDBMainForm(nullptr, fInstance, fLibrary));
    fForm->show();
  }
  // The library's stations get these names (the first one renames the library's own station);
  // the connection reads them again.
  void Stations(const QStringList& iNames) {
    // Read once before the loop: positions below this count are renamed with PUT, later ones are
    // added with POST. Surplus stations are not removed, so a test calling this repeatedly must
    // not shrink its list.
    const Ref<IPersistentArray> existing = fLibrary->ProcessRequest("GET", "/stations", {}, {}, {})->AsArray();
    for (int i = 0; i < iNames.size(); ++i) {
      const Ref<IPersistentObject> station = CreatePersistentObject();
      station->SetString("Name", iNames[i]);
      if (i < existing->GetCount())
        fLibrary->ProcessRequest("PUT", "/stations/" + existing->GetItem(i)->AsObject()->FindString("ID", {}), {},
                                 station, {});
      else
        fLibrary->ProcessRequest("POST", "/stations", {}, station, {});
    }
    fLibrary->SetActive(false);
    fLibrary->SetActiveSync();
  }
  // Delivers the key press synchronously, so its direct effects can be checked on the next line.
  // No key release follows.
  void Press(QWidget* iWidget, int iKey) {
    QKeyEvent press(QEvent::KeyPress, iKey, Qt::NoModifier);
    QApplication::sendEvent(iWidget, &press);
  }
  // Focuses the browser's node of that type and ID (a folder: its ID) once the tree shows it.
  void FocusNode(TDBBrowserNodeType iType, const QString& iID = {}) {
    TDBBrowserTreeView& tree = *fForm->BrowserTreeView();
    // Searches depth first and returns the first match; with an empty ID the first node of the
    // type is enough. Container nodes are expanded on the way, so that children not loaded yet can
    // turn up in a later pass.
    std::function<TDBBrowserNode*(const QModelIndex&)> find = [&](const QModelIndex& iParent) -> TDBBrowserNode* {
      for (int row = 0; row < tree.model()->rowCount(iParent); ++row) {
        const QModelIndex index = tree.model()->index(row, 0, iParent);
        TDBBrowserNode* node = tree.NodeOf(index);
        if (node && node->Data.NodeType == iType && (iID.isEmpty() || node->Data.id == iID)) return node;
        if (node && (node->Data.NodeType == bnDatabase || node->Data.NodeType == bnFolderRoot ||
                     node->Data.NodeType == bnFolder || node->Data.NodeType == bnTypeRoot))
          tree.expand(index);
        if (TDBBrowserNode* found = find(index)) return found;
      }
      return nullptr;
    };
    TDBBrowserNode* node = nullptr;
    // Repeats the whole search until the node exists. A failed ASSERT leaves only this helper, not
    // the calling test, which then goes on with the old node.
    ASSERT_TRUE(WaitFor([&] { return (node = find({})) != nullptr; }));
    tree.setCurrentIndex(node->index());
    // The list fills after the node changes; without this wait the callers could read rows of the
    // previous node.
    ASSERT_TRUE(WaitFor([&] { return !fForm->ItemTreeView()->IsLoading(); }));
  }
  QStringList Titles() const { return Column(*fForm->ItemTreeView(), TDBItemTreeView::icTitle); }
  // Gives -1 when no row has the title; with duplicates it is the first one.
  int Row(const QString& iTitle) const { return Titles().indexOf(iTitle); }

  std::unique_ptr<TDBMainForm> fForm;
};

TEST_F(DBMainWindowGui, StationTabsMenuAndCaption) {
  struct TCase {
    const char* Name;
    QStringList Stations;
    bool SubWindow;
    bool Tabs;
    bool Groups;
    QString Caption;
  };
  // The part before the backslash makes the group, so "News\North" and "News\South" share one,
  // while plain names bring no group tabs. A single station is left out of the caption. The
  // sub-window names the station but shows neither tabs nor the station menu, whatever the number
  // of stations.
  const TCase cases[] = {
      {"one station", {"Main"}, false, false, false, "TrevalonDB - Library"},
      {"two stations", {"Main", "Pop"}, false, true, false, "TrevalonDB - Library - Main"},
      {"groups", {"News\\North", "News\\South", "Pop"}, false, true, true, "TrevalonDB - Library - News\\North"},
      {"a sub-window", {"News\\North", "News\\South", "Pop"}, true, false, false, "TrevalonDB - Library - News\\North"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The cases run with 1, 2, 3 and 3 stations on the same library, which suits a helper that
    // only renames and adds.
    Stations(c.Stations);
    Open(c.SubWindow);
    EXPECT_EQ(fForm->StationTabs()->isVisible(), c.Tabs);
    EXPECT_EQ(fForm->GroupTabs()->isVisible(), c.Groups);
    EXPECT_EQ(fForm->StationMenu()->menuAction()->isVisible(), c.Tabs);
    EXPECT_EQ(fForm->windowTitle(), c.Caption);
    if (c.Tabs) {
      EXPECT_EQ(fForm->StationTabs()->count(), c.Stations.size());
    }
  }
}

TEST_F(DBMainWindowGui, AStationOfAnotherGroupSelectsTheGroupOfAll) {
  Stations({"News\\North", "News\\South", "Pop"});
  Open();
  // One tab for all stations and one for "News"; "Pop" has no prefix and gets no group tab.
  ASSERT_EQ(fForm->GroupTabs()->count(), 2);
  fForm->GroupTabClick(1);
  EXPECT_EQ(fForm->StationTabs()->count(), 2);
  // Inside a group the tab drops the prefix that its stations share.
  EXPECT_EQ(fForm->StationTabs()->tabText(0), "North");
  // The menu counts over all stations, so 2 is "Pop" even while only the two "News" stations have
  // tabs. As "Pop" is not in that group, the window has to fall back to group 0, where its tab
  // index is 2 as well.
  fForm->StationMenuClick(2);
  EXPECT_EQ(fForm->GroupTabs()->currentIndex(), 0);
  EXPECT_EQ(fForm->StationTabs()->count(), 3);
  EXPECT_EQ(fForm->StationTabs()->currentIndex(), 2);
  EXPECT_EQ(fForm->windowTitle(), "TrevalonDB - Library - Pop");
  EXPECT_EQ(fLibrary->GetStations()->GetValue(fLibrary->GetStation()), "Pop");
  // A station of the shown group keeps the group.
  fForm->GroupTabClick(1);
  // This is "News\South", the second station of group 1, so only the station tab moves.
  fForm->SwitchStation(fForm->StationGroups()[1].Stations[1].ID);
  EXPECT_EQ(fForm->GroupTabs()->currentIndex(), 1);
  EXPECT_EQ(fForm->StationTabs()->currentIndex(), 1);
}

TEST_F(DBMainWindowGui, TheProgressBarScalesMaximaBeyond32Bits) {
  Open();
  struct TCase {
    std::int64_t Max;
    std::int64_t Position;
    int BarMax;
    int BarPosition;
  };
  constexpr std::int64_t limit = std::numeric_limits<std::int32_t>::max();
  // Maximum and position are halved together until the maximum is below the 32-bit limit. The
  // limit itself, 2147483647, is already halved once to 1073741823. Three times the limit,
  // 6442450941, becomes 3221225470, still too large, and then 1610612735, which is the division by
  // 4 expected here.
  for (const TCase c : {TCase{100, 50, 100, 50}, TCase{limit, limit, int(limit / 2), int(limit / 2)},
                        TCase{limit * 3, limit * 3, int(limit * 3 / 4), int(limit * 3 / 4)}}) {
    SCOPED_TRACE(c.Max);
    fForm->StartProgress();
    EXPECT_TRUE(fForm->ProgressBar()->isVisible());
    fForm->SetMax(c.Max);
    fForm->SetPosition(c.Position);
    EXPECT_EQ(fForm->ProgressBar()->maximum(), c.BarMax);
    EXPECT_EQ(fForm->ProgressBar()->value(), c.BarPosition);
    fForm->SetCurrentItem("x");
    // The text shows the scaled numbers of the bar, not the 64-bit ones passed in.
    EXPECT_EQ(fForm->StatusText(), QString("(%1/%2) x").arg(c.BarPosition).arg(c.BarMax));
    fForm->Cancel();
    fForm->StopProgress();
    // Stopping clears the cancel request, so it cannot end the next operation before it starts.
    EXPECT_FALSE(fForm->WasCanceled());
    EXPECT_FALSE(fForm->ProgressBar()->isVisible());
  }
  // With the progress over, the status line returns to the item count, which is 0 because no node
  // was focused.
  EXPECT_EQ(fForm->StatusText(), "0 items");
}

TEST_F(DBMainWindowGui, RemoteCommandsOpenOneDialogPerItem) {
  Open();
  const QString id = fLibrary->GetFolderContent(fRock)->GetItem(0)->GetDatabaseID();
  struct TCase {
    QString Command;
    // The number of dialogs open after the command, not the number it adds; the dialogs stay open
    // from case to case.
    std::size_t Dialogs;
  };
  // A missing ID and a surplus word open nothing. The valid ID opens one dialog, and sending it
  // again finds that dialog instead of adding a second. The unknown ID 999 leaves the count at 1.
  const TCase cases[] = {{"DB EDIT", 0}, {"DB EDIT " + id + " x", 0}, {"DB EDIT " + id, 1}, {"DB EDIT " + id, 1},
                         {"DB EDIT 999", 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Command.toStdString());
    // Only the unknown ID raises a message box. Its answer has to be armed before the command is
    // queued, or the box would wait for a click.
    if (c.Command.endsWith("999")) AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "OK"); });
    // Through the window's queue, as the instance and the remote controller send it.
    fForm->MessageQueue().EnqueueMessage(MakeRef<TBaseMessage>("EXECUTE", QVariantList{c.Command}, 0));
    ASSERT_TRUE(WaitUntilMessagesIdle());
    EXPECT_EQ(fForm->EditItemForms().size(), c.Dialogs);
  }
  ASSERT_EQ(fForm->EditItemForms().size(), 1u);
  EXPECT_EQ(fForm->EditItemForms().front()->Item()->GetTitle(), "Thunder");
  fForm->EditItemForms().front()->close();
  // The form leaves the window's list some time after close(), hence the wait.
  ASSERT_TRUE(WaitFor([&] { return fForm->EditItemForms().empty(); }));
}

TEST_F(DBMainWindowGui, VoiceTrackingOpensOnlyFromTheActiveWindow) {
  Open();
  TDBMainForm other(nullptr, fInstance, fLibrary);
  other.show();
  int opened = 0;
  // Both windows get the same counter, so the final 1 shows that just one of two identical
  // commands got through.
  for (TDBMainForm* form : {fForm.get(), &other}) {
    form->fAcVoiceTracking->setVisible(true);
    // Counted instead of opening a recorder: the test's instance has no voice-tracking module.
    QObject::disconnect(form->fAcVoiceTracking, &QAction::triggered, nullptr, nullptr);
    QObject::connect(form->fAcVoiceTracking, &QAction::triggered, [&opened] { ++opened; });
  }
  // Activation depends on the window system and may take effect later, so the commands wait until
  // the window reports it.
  QApplication::setActiveWindow(fForm.get());
  ASSERT_TRUE(WaitFor([&] { return fForm->isActiveWindow(); }));
  fForm->ExecuteCommand("VT OPEN");
  other.ExecuteCommand("VT OPEN");
  EXPECT_EQ(opened, 1);
}

TEST_F(DBMainWindowGui, CommandsByUserLevel) {
  struct TCase {
    TDBUserLevel Level;
    bool DeleteItem;
    bool NewFolder;
    bool NewItem;
  };
  // Rights grow in steps: the folder manager gains new folders but neither new nor deleted items,
  // and of these four levels the manager alone has all three.
  for (const TCase c : {TCase{ulReadOnly, false, false, false}, TCase{ulDJ, false, false, false},
                        TCase{ulFolderManager, false, true, false}, TCase{ulManager, true, true, true}}) {
    SCOPED_TRACE(TEnum<TDBUserLevel>::ToKey(c.Level).toStdString());
    // The limit is set before the reconnect and the window is opened after it, so that the
    // connection and the actions both start from the new level.
    fLibrary->SetLimitUserLevel(c.Level);
    fLibrary->SetActive(false);
    fLibrary->SetActiveSync();
    ASSERT_EQ(fLibrary->GetState(), dsConnected);
    Open();
    FocusNode(bnFolder, fMusic);
    // Deleting needs a target, so the list gets the focus and a current row first; otherwise a
    // disabled action would say nothing about the user level.
    fForm->ItemTreeView()->setFocus();
    fForm->ItemTreeView()->FocusRow(0);
    // Called directly so that the enabled states are current when they are read below.
    fForm->UpdateActions();
    EXPECT_EQ(fForm->fAcLibraryDeleteItem->isEnabled(), c.DeleteItem);
    EXPECT_EQ(fForm->fAcLibraryNewFolder->isEnabled(), c.NewFolder);
    EXPECT_EQ(fForm->fAcLibraryNewItem->isEnabled(), c.NewItem);
  }
}

TEST_F(DBMainWindowGui, SearchAsksTheDatabaseFilterHidesRows) {
  Open();
  IConfiguration& config = *fInstance->GetConfig();
  // Fixes the minimum for this test, so that the two characters "ab" fall one short.
  config.WriteInteger("gui", "DatabaseSearch", "MinChars", 3);
  QLineEdit* edit = fForm->SearchEdit();
  // Too short: the message names the minimum and nothing is asked.
  QString shown;
  AnswerNextModal([&](QWidget* iDialog) {
    shown = DialogText(iDialog);
    ClickButton(iDialog, "OK");
  });
  edit->setText("ab");
  fForm->SearchEnter();
  EXPECT_EQ(shown, "Please enter at least 3 characters.");
  // An empty URL means that the list has not been given any request.
  EXPECT_TRUE(fForm->ItemTreeView()->URL().isEmpty());
  struct TCase {
    TDatabaseSearchFields Fields;
    QString FieldsText;
  };
  TDatabaseSearchFields all;
  for (int field = 0; field < TEnum<TDatabaseSearchField>::Count(); ++field) all.Include(TDatabaseSearchField(field));
  // No fields are written as "-" and the full set as "All". The last case names the title first
  // but expects "Artist,Title": the text does not follow the order in which the fields were given.
  for (const TCase& c : {TCase{{}, "-"}, TCase{all, "All"}, TCase{{dbsfTitle, dbsfArtist}, "Artist,Title"}}) {
    SCOPED_TRACE(c.FieldsText.toStdString());
    fForm->SetSearchFields(c.Fields);
    EXPECT_EQ(fForm->GetSearchFields(), c.Fields);
    edit->setText("Thunder");
    // Goes through the key handling of the edit field, where the short text above called
    // SearchEnter() directly.
    Press(edit, Qt::Key_Return);
    EXPECT_EQ(fForm->ItemTreeView()->Parameters()->GetValue("fields"), c.FieldsText);
    EXPECT_EQ(fForm->ItemTreeView()->Parameters()->GetValue("search"), "Thunder");
  }
  EXPECT_EQ(Titles(), QStringList({"Thunder"}));
  // Filter mode: typing filters the rows; the last character deleted shows all again.
  FocusNode(bnFolder, fMusic);
  fForm->SetSearchMode(smFilter);
  EXPECT_FALSE(fForm->SearchClearButton()->isVisible());
  edit->setText("Item 1");
  EXPECT_TRUE(fForm->SearchClearButton()->isVisible());
  // The filter hides rows without removing them, so Row() still finds "Item 2". "Item 1" is part
  // of "Item 10", but not of "Item 2".
  EXPECT_TRUE(fForm->ItemTreeView()->IsRowHidden(Row("Item 2")));
  edit->setText("");
  EXPECT_FALSE(fForm->ItemTreeView()->IsRowHidden(Row("Item 2")));
  EXPECT_FALSE(fForm->SearchClearButton()->isVisible());
}

TEST_F(DBMainWindowGui, PropertiesPreviousAndNextWrapAround) {
  Open();
  FocusNode(bnFolder, fMusic);
  fForm->ItemTreeView()->SortBy(TDBItemTreeView::icTitle, Qt::AscendingOrder);
  // Numbers inside titles sort by value; a plain text comparison would put "Item 10" first.
  ASSERT_EQ(Titles(), QStringList({"Item 2", "Item 10"}));
  fForm->ItemTreeView()->FocusRow(1);
  fForm->EditSelectedItem();
  // The second call for the same item must reuse the open dialog, as the count of one below shows.
  fForm->EditSelectedItem();
  ASSERT_EQ(fForm->EditItemForms().size(), 1u);
  TEditPlaylistItemForm& dialog = *fForm->EditItemForms().front();
  struct TCase {
    bool Next;
    QString Title;
  };
  // The dialog starts on "Item 10", the last row. Next wraps to "Item 2" and then moves to "Item
  // 10"; Previous moves back to "Item 2" and then wraps to "Item 10".
  for (const TCase& c : {TCase{true, "Item 2"}, TCase{true, "Item 10"}, TCase{false, "Item 2"}, TCase{false, "Item 10"}}) {
    if (c.Next)
      fForm->EditDialogLoadNext(dialog);
    else
      fForm->EditDialogLoadPrevious(dialog);
    EXPECT_EQ(dialog.Item()->GetTitle(), c.Title);
    // The selection in the list follows the item that the dialog has loaded.
    EXPECT_EQ(fForm->ItemTreeView()->GetSelectedIDs(), QStringList({dialog.Item()->GetDatabaseID()}));
  }
}

// "New Item" offers the kinds registered for libraries, "Insert" those for playlists: a kind
// registered under one key only appears in its menu only.
TEST_F(DBMainWindowGui, NewItemAndInsertOfferTheirOwnKinds) {
  // Both kinds are registered before Open(), so the window can find them whenever it fills its
  // menus.
  fInstance->GetFactory()->RegisterClass(IDBAddablePlaylistItem::IID, TErrorPlaylistItem::ClassInfo().CreateAdapter(), 0);
  fInstance->GetFactory()->RegisterClass(IAddablePlaylistItem::IID, TCartwallPagePlaylistItem::ClassInfo().CreateAdapter(), 0);
  Open();
  QStringList newItem, insert;
  for (const QMenu* menu : fForm->findChildren<QMenu*>()) {
    QStringList texts;
    for (const QAction* action : menu->actions()) texts.append(action->text());
    // The menus are told apart by their entries: "Import Files..." marks the one for new items,
    // while the insert menu has "Dummy" without it. If none matches, the list stays empty and the
    // checks below fail.
    if (texts.contains("Import Files...")) newItem = texts;
    if (texts.contains("Dummy") && !texts.contains("Import Files...")) insert = texts;
  }
  for (const QStringList* menu : {&newItem, &insert}) {
    EXPECT_TRUE(menu->contains("Dummy"));
    EXPECT_TRUE(menu->contains("Stream"));
  }
  EXPECT_TRUE(newItem.contains("Error"));
  EXPECT_FALSE(newItem.contains("Cartwall Page"));
  EXPECT_TRUE(insert.contains("Cartwall Page"));
  EXPECT_FALSE(insert.contains("Error"));
}

TEST_F(DBMainWindowGui, ANewItemIsFiledOnlyInAFolderOrUnsorted) {
  Open();
  struct TCase {
    const char* Name;
    TDBBrowserNodeType Node;
    QString ID;
    // Whether the item must end up in the music folder; in the other two cases it is saved to the
    // library without being filed there.
    bool InMusic;
  };
  const TCase cases[] = {{"a folder", bnFolder, fMusic, true},
                         {"an item type", bnItemType, {}, false},
                         {"unsorted", bnUnsorted, {}, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FocusNode(c.Node, c.ID);
    const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(fInstance);
    // Each case gets its own title, so items left from earlier cases cannot be counted by the
    // title comparisons below.
    item->SetTitle(QString("New ") + c.Name);
    fForm->ShowNewItemDialog(item);
    // The newest dialog is at the back of the list. The reference is valid only while that dialog
    // exists, so it is not used after close().
    TEditPlaylistItemForm& dialog = *fForm->EditItemForms().back();
    bool saved = false;
    fForm->EditDialogSave(dialog, saved);
    EXPECT_TRUE(saved);
    // A second OK saves the same item.
    fForm->EditDialogSave(dialog, saved);
    const Ref<IPlaylist> music = fLibrary->GetFolderContent(fMusic);
    bool inMusic = false;
    for (int i = 0; i < music->GetCount(); ++i) inMusic |= music->GetItem(i)->GetTitle() == item->GetTitle();
    EXPECT_EQ(inMusic, c.InMusic);
    // Looks through the whole library, because a copy made by the second save need not be in the
    // folder.
    const Ref<IPersistentArray> found =
        fLibrary->ProcessRequest("GET", "/items", nullptr, {}, {})->AsArray();
    int copies = 0;
    for (int i = 0; i < found->GetCount(); ++i)
      copies += found->GetItem(i)->AsObject()->FindString("Title", {}) == item->GetTitle();
    EXPECT_EQ(copies, 1);
    dialog.close();
  }
}

TEST_F(DBMainWindowGui, AFileOutsideEveryStorageIsRefusedAndTheDialogStays) {
  // The connection learns the storages the fixture made when it connects.
  fLibrary->SetActive(false);
  fLibrary->SetActiveSync();
  Open();
  FocusNode(bnFolder, fMusic);
  const QString outside = WriteTempFile("Elsewhere/a.wav", "RIFF");
  const Ref<IFilePlaylistItem> inMain = CreateFilePlaylistItem(fInstance, WriteTempFile("Main/b.wav", "RIFF"), {});
  // A stored file inside a storage, saved without a folder, serves as the item that the second
  // case tries to move out.
  const QString stored = fLibrary->SavePlaylistItemEx(inMain, TDBSaveOptions{soAddItem}, {})->GetDatabaseID();
  struct TCase {
    const char* Name;
    std::function<Ref<IFilePlaylistItem>()> Item;
    bool New;
  };
  const TCase cases[] = {
      {"a new item", [&] { return CreateFilePlaylistItem(fInstance, outside, {}); }, true},
      {"a stored item moved out",
       [&] {
         // Creates a fresh object from the stored ID and changes the filename in memory only; the
         // library keeps the old one unless the dialog saves it.
         const Ref<IFilePlaylistItem> item = Supports<IFilePlaylistItem>(fLibrary->CreatePlaylistItem(stored));
         item->SetFilename(outside);
         return item;
       },
       false},
  };
  const int before = fLibrary->ProcessRequest("GET", "/items", nullptr, {}, {})->AsArray()->GetCount();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const Ref<IFilePlaylistItem> item = c.Item();
    item->SetTitle("Outside");
    if (c.New)
      fForm->ShowNewItemDialog(item);
    else
      fForm->EditItemByID(stored);
    TEditPlaylistItemForm& dialog = *fForm->EditItemForms().back();
    // Replaces the item that the dialog loaded by ID with the changed object, as if the user had
    // picked another file.
    if (!c.New) dialog.LoadItem(item, {});
    QString shown;
    AnswerNextModal([&](QWidget* iDialog) {
      shown = DialogText(iDialog);
      ClickButton(iDialog, "OK");
    });
    // Starts as true so that the false checked below must come from the refused save.
    bool saved = true;
    fForm->EditDialogSave(dialog, saved);
    EXPECT_FALSE(saved);
    EXPECT_EQ(shown, "Cannot find this file in any Storage: " + outside);
    // A refused save must not turn a new item into a stored one, or the next OK would take the
    // wrong path.
    EXPECT_EQ(dialog.IsNew(), c.New);
    EXPECT_EQ(Row("Outside"), -1);
    dialog.close();
  }
  // Neither case may leave a trace: the item count is unchanged, and the stored item does not
  // point to the outside file.
  EXPECT_EQ(fLibrary->ProcessRequest("GET", "/items", nullptr, {}, {})->AsArray()->GetCount(), before);
  EXPECT_NE(Supports<IFilePlaylistItem>(fLibrary->CreatePlaylistItem(stored))->GetFilename(), outside);
}

TEST_F(DBMainWindowGui, DuplicateRefusesFilesAndCopiesOthers) {
  // The connection learns the storages the fixture made when it connects.
  fLibrary->SetActive(false);
  fLibrary->SetActiveSync();
  Open();
  FocusNode(bnFolder, fMusic);
  const Ref<IFilePlaylistItem> file = CreateFilePlaylistItem(fInstance, WriteTempFile("Main/a.wav", "RIFF"), {});
  file->SetTitle("File");
  fLibrary->SavePlaylistItemEx(file, TDBSaveOptions{soAddItem, soForceFolder}, fMusic);
  // The file was saved behind the window's back, so the list has to be read again before its row
  // can be focused.
  fForm->ReloadLibrary();
  ASSERT_GE(Row("File"), 0);
  fForm->ItemTreeView()->FocusRow(Row("File"));
  // Duplicating an item that has a file is refused with an exception, while "Item 2", which the
  // fixture put in the folder, is copied into a second row.
  EXPECT_THROW(fForm->DuplicateItem(), Exception);
  fForm->ItemTreeView()->FocusRow(Row("Item 2"));
  fForm->DuplicateItem();
  ASSERT_TRUE(WaitFor([&] { return !fForm->ItemTreeView()->IsLoading(); }));
  EXPECT_EQ(Titles().count("Item 2"), 2);
}

TEST_F(DBMainWindowGui, RemoveFromFolderKeepsTheItems) {
  Open();
  FocusNode(bnFolder, fMusic);
  const int before = fLibrary->ProcessRequest("GET", "/items", nullptr, {}, {})->AsArray()->GetCount();
  fForm->ItemTreeView()->FocusRow(Row("Item 2"));
  // Of the dialog's choices, this one takes away the folder entry only. The folder drops to one
  // item, while the count over the whole library stays the same.
  AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "Remove from folder"); });
  fForm->DeleteSelectedItems();
  EXPECT_EQ(Titles(), QStringList({"Item 10"}));
  EXPECT_EQ(fLibrary->GetFolderContent(fMusic)->GetCount(), 1);
  EXPECT_EQ(fLibrary->ProcessRequest("GET", "/items", nullptr, {}, {})->AsArray()->GetCount(), before);
}

TEST_F(DBMainWindowGui, FilesOfAnotherDatabaseAreNeverOffered) {
  Open();
  const QString first = WriteTempFile("Main/first.wav", "RIFF");
  const QString second = WriteTempFile("Main/second.wav", "RIFF");
  struct TCase {
    const char* Name;
    QString Answer;
    QStringList Asked;
    bool FirstKept;
    bool SecondKept;
  };
  // Asked lists the files for which a question must appear, in order. "No" leads to a second
  // question, whereas both "to All" answers settle the remaining file without one.
  const TCase cases[] = {
      {"No to All keeps every file", "No to All", {first}, true, true},
      {"No keeps one", "No", {first, second}, true, false},
      {"Yes to All asks once", "Yes to All", {first}, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Written again for each case, since an earlier case may have deleted them.
    WriteTempFile("Main/first.wav", "RIFF");
    WriteTempFile("Main/second.wav", "RIFF");
    QStringList asked;
    // Held in a std::function so that the callback can arm itself again for the second question of
    // the "No" case.
    std::function<void(QWidget*)> answer = [&](QWidget* iDialog) {
      asked.append(DialogText(iDialog));
      // "No" the first, "Yes" the second.
      ClickButton(iDialog, c.Answer == "No" && asked.size() == 2 ? "Yes" : c.Answer);
      if (c.Answer == "No" && asked.size() == 1) AnswerNextModal(answer);
    };
    AnswerNextModal(answer);
    // The names starting with "dbserver:" and "ram:" are mixed in between the real files; they
    // must be passed over without a question.
    fForm->DeleteFiles({"dbserver:other:1:first.wav", first, "ram:take.wav", second});
    ASSERT_EQ(asked.size(), c.Asked.size());
    for (int i = 0; i < asked.size(); ++i) EXPECT_TRUE(asked[i].contains(c.Asked[i])) << asked[i].toStdString();
    EXPECT_EQ(QFile::exists(first), c.FirstKept);
    EXPECT_EQ(QFile::exists(second), c.SecondKept);
  }
}

TEST_F(DBMainWindowGui, DeletedItemsLeaveTheListAndTheLibrary) {
  Open();
  FocusNode(bnFolder, fMusic);
  // The IDs are read only if there are exactly two rows; otherwise the empty list makes the
  // following ASSERT fail instead of asking for a row that does not exist.
  const QStringList ids = fForm->ItemTreeView()->GetAllItemData()->GetCount() == 2
                              ? QStringList({fForm->ItemTreeView()->GetDatabaseID(0), fForm->ItemTreeView()->GetDatabaseID(1)})
                              : QStringList();
  ASSERT_EQ(ids.size(), 2);
  fForm->DeleteItemsAndFiles(ids);
  EXPECT_TRUE(Titles().isEmpty());
  // Looking up a deleted ID throws, which shows that the items are gone from the library and not
  // just from the list.
  for (const QString& id : ids) EXPECT_THROW(fLibrary->CreatePlaylistItem(id), Exception);
}

TEST_F(DBMainWindowGui, ListeningStartsOnlyWithASelectionAndTheDeviceIsListed) {
  Open();
  FocusNode(bnFolder, fMusic);
  // Focusing the node may leave a row selected, so the selection is cleared to make the call below
  // start from nothing.
  fForm->ItemTreeView()->clearSelection();
  fForm->StartPFLOfSelection();
  EXPECT_FALSE(fForm->PFLSourceControl());
  EXPECT_FALSE(fForm->PFLPosition()->isEnabled());
  EXPECT_EQ(fForm->PFLTime()->text(), "---");
  EXPECT_FALSE(fForm->PFLStopButton()->isEnabled());
  EXPECT_EQ(fForm->PFLPosition()->maximum(), 1001);
  auto* config = dynamic_cast<TAudioDeviceConfig*>(fInstance->GetDeviceConfig().Get());
  ASSERT_TRUE(config);
  QString listed;
  const TDeviceTypeInfo playback = config->GetTypeDeviceInfo(adtPlayback);
  // Stays empty if no node has this ID. Otherwise default ID, path and priority are joined into
  // one text, so a single comparison covers all three.
  for (const auto& [id, node] : playback.Nodes.Nodes())
    if (id == "TrevalonDB")
      listed = node.Node.DefaultID + ' ' + node.Node.ReadablePath + ' ' + QString::number(node.Node.Priority);
  EXPECT_EQ(listed, "DefaultPFL PFL\\Database Window 4");
}

// The library's exports are in the "Database" menu and, the same actions, in the toolbar's "Export"
// drop-down, which opens at a click.
TEST_F(DBMainWindowGui, TheToolbarsExportOffersTheLibrarysThreeExports) {
  Open();
  const QStringList exports{"Export Entire Library...", "Export Current View...", "Export Selection..."};
  // Separators are skipped, so the comparison covers the captions and their order but not the
  // grouping.
  const auto captions = [](const QMenu& iMenu) {
    QStringList result;
    for (const QAction* action : iMenu.actions())
      if (!action->isSeparator()) result << action->text();
    return result;
  };
  QToolButton* button = nullptr;
  // Other buttons may carry a menu too, so the right one is recognised by the caption of its
  // default action together with the exact three entries.
  for (QToolButton* candidate : fForm->findChildren<QToolButton*>())
    if (candidate->defaultAction() && candidate->defaultAction()->text() == "Export" &&
        candidate->defaultAction()->menu() && captions(*candidate->defaultAction()->menu()) == exports)
      button = candidate;
  ASSERT_TRUE(button);
  EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
  QMenu* databaseExport = nullptr;
  // Only the first three entries are compared, which leaves room for more exports after them in
  // this menu.
  for (QMenu* menu : fForm->findChildren<QMenu*>())
    if (menu->title() == "Export" && captions(*menu).mid(0, 3) == exports) databaseExport = menu;
  ASSERT_TRUE(databaseExport);
  // Compares QAction pointers, not captions: both menus must hold the same objects, so enabling or
  // disabling one export affects both places.
  EXPECT_EQ(databaseExport->actions().mid(0, 3), button->defaultAction()->menu()->actions());
}
