/*
 * Drives the scheduling page both on its own and inside the full properties dialog, and compares
 * the result with the library's stored documents and its record of write requests. Load hands an
 * item to the page and then empties that record, so what TakeWrites returns after SaveItem came
 * from the page. The hours of a week travel as 168 characters, Monday 0:00 first, at index day *
 * 24 + hour with day counted from 0; '1' allows an hour and '0' blocks it. On the page itself days
 * count from 1.
 */
#include "TDBItemPageGuiTest.h"

#include "DB/GUI/TDBEditPlaylistItemPageForm.h"
#include "DB/GUI/TDBHistoryEditPlaylistItemPageForm.h"
#include "GUI/Editors/TEditPlaylistItemForm.h"

#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QApplication>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>

// The "Scheduling" tab of the item properties dialog on a library in SQLite: which items get it,
// the folders and hours it shows, and exactly what it sends back on save.
class DBSchedulingPageGui : public TDBItemPageGuiTest {
protected:
  void SetUp() override {
    TDBItemPageGuiTest::SetUp();
    // The base class has to be set up first, since the item goes into its library. It is filed in
    // Rock and nowhere else.
    fThunder = AddItem("Thunder 2", "AC/DC", 200, fRock);
    fPage = std::make_unique<TDBEditPlaylistItemPageForm>(nullptr, fInstance);
  }
  void TearDown() override {
    fPage.reset();
    TDBItemPageGuiTest::TearDown();
  }
  void Load(const QString& iID) {
    const Ref<IPlaylistItem> item = LibraryItem(iID);
    fPage->LoadItem(item, {}, {}, item);
    // Drops the writes recorded so far, such as those of a test's preparation, so that later
    // checks see just what the page sends.
    Library().TakeWrites();
  }
  // Takes the first node of that name at any depth. If there is none, it records a test failure
  // and returns null.
  QTreeWidgetItem* Folder(const QString& iName) {
    for (QTreeWidgetItemIterator it(fPage->vstFolders); *it; ++it)
      if ((*it)->text(0) == iName) return *it;
    ADD_FAILURE() << "no folder " << iName.toStdString();
    return nullptr;
  }
  // "name:state" of every folder node in tree order (state: x checked, ~ mixed, - unchecked).
  QStringList FolderStates() {
    QStringList states;
    for (QTreeWidgetItemIterator it(fPage->vstFolders); *it; ++it) {
      const Qt::CheckState state = (*it)->checkState(0);
      states.append((*it)->text(0) + ":" +
                    (state == Qt::Checked            ? "x"
                     : state == Qt::PartiallyChecked ? "~"
                                                     : "-"));
    }
    return states;
  }
  // Adds up the allowed cells as 0 or 1 each: 168 means no restriction, 0 a fully blocked week.
  int AllowedCells() {
    int count = 0;
    for (int day = 1; day <= 7; ++day)
      for (int hour = 0; hour < 24; ++hour) count += fPage->HourAllowed(day, hour);
    return count;
  }
  QString Path(const QString& iWhat) { return "/items/" + fThunder + "/" + iWhat; }

  QString fThunder;
  std::unique_ptr<TDBEditPlaylistItemPageForm> fPage;
};

TEST_F(DBSchedulingPageGui, OnlyItemsOfAConnectedLibraryWithTheTabAllowedGetThePages) {
  struct TCase {
    const char* Name;
    TDBOptions Options;
    bool Connected;
    bool Scheduling;
    bool History;
  };
  const TCase cases[] = {
      {"plain", {}, true, true, true},
      {"scheduling disabled", {dboDisableSchedulingTab}, true, false, true},
      {"history disabled", {dboDisableHistoryTab}, true, true, false},
      {"not connected", {}, false, false, false},
  };
  TDBHistoryEditPlaylistItemPageForm history(nullptr, fInstance);
  const Ref<IPlaylistItem> item = LibraryItem(fThunder);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    fLibrary->SetOptions(c.Options);
    // Switches the connection only where the case needs another state than the current one.
    // Options are set anew in each case, so they do not carry over.
    if (c.Connected != (fLibrary->GetState() == dsConnected)) {
      if (c.Connected)
        Reconnect();
      else
        fLibrary->SetActive(false);
    }
    EXPECT_EQ(fPage->SupportsItem(item, {}), c.Scheduling);
    EXPECT_EQ(history.SupportsItem(item, {}), c.History);
  }
  // This item was not taken from the library, so neither page may offer itself for it.
  const Ref<IPlaylistItem> loose = CreateDummyPlaylistItem(fInstance);
  EXPECT_FALSE(fPage->SupportsItem(loose, {}));
  EXPECT_FALSE(history.SupportsItem(loose, {}));
}

TEST_F(DBSchedulingPageGui, FoldersShowWhereTheItemIsFiled) {
  const QString unfiled = AddItem("Loose", "", 10, "unsorted");
  struct TCase {
    const char* Name;
    bool MultiFolders;
    QString Item;
    QStringList States;
  };
  // Rock lies below Music, so an item in Rock makes Music mixed. A library limited to a single
  // folder gets an extra "Unsorted" node, which is checked for an unfiled item; with several
  // folders allowed, no check at all says the same.
  const TCase cases[] = {
      {"multi, unfiled", true, unfiled, {"Music:-", "Rock:-", "News:-"}},
      {"single, unfiled", false, unfiled, {"Music:-", "Rock:-", "News:-", "Unsorted:x"}},
      {"multi, in Rock", true, fThunder, {"Music:~", "Rock:x", "News:-"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Starts from the full set each time, so that a capability removed by one case is back for the
    // next.
    Library().BackendCapabilities = TDBBackendCapabilities::AllValues();
    if (!c.MultiFolders) Library().BackendCapabilities.Exclude(dbbcMultiFolders);
    Load(c.Item);
    EXPECT_EQ(FolderStates(), c.States);
    // Music is opened just when the checked folder is below it, so that the check can be seen.
    EXPECT_EQ(Folder("Music")->isExpanded(), c.Item == fThunder);
  }
}

// The first argument of a cell click is the hour row, the second the column: 0 stands for the
// whole row and 1 to 7 for the days. One cell leaves 168 - 1 = 167, a row 168 - 7 = 161, a weekday
// 168 - 24 = 144. Shift on a row blocks everything else and leaves its 7 cells.
TEST_F(DBSchedulingPageGui, HourGridClicks) {
  struct TCase {
    const char* Name;
    std::function<void(TDBEditPlaylistItemPageForm&)> Clicks;
    int Allowed;
  };
  const TCase cases[] = {
      {"one cell", [](auto& p) { p.RestrictionCellClick(5, 2, {}); }, 167},
      {"an hour", [](auto& p) { p.RestrictionCellClick(5, 0, {}); }, 161},
      {"an hour twice",
       [](auto& p) {
         p.RestrictionCellClick(5, 0, {});
         p.RestrictionCellClick(5, 0, {});
       },
       168},
      {"an hour with one cell blocked",
       [](auto& p) {
         // A row with at least one blocked cell is allowed completely by the next click; only a
         // fully allowed row gets blocked. Hence 168 here and not 161.
         p.RestrictionCellClick(5, 2, {});
         p.RestrictionCellClick(5, 0, {});
       },
       168},
      {"Shift on an hour", [](auto& p) { p.RestrictionCellClick(6, 0, Qt::ShiftModifier); }, 7},
      {"a weekday", [](auto& p) { p.RestrictionHeaderClick(1); }, 144},
      {"a weekday twice",
       [](auto& p) {
         p.RestrictionHeaderClick(1);
         p.RestrictionHeaderClick(1);
       },
       168},
      {"the week", [](auto& p) { p.RestrictionHeaderClick(0); }, 0},
      {"the week after one cell",
       [](auto& p) {
         // The same rule for the whole week: one blocked cell makes the corner header allow
         // everything, whereas on an open week it blocks everything.
         p.RestrictionCellClick(0, 7, {});
         p.RestrictionHeaderClick(0);
       },
       168},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Loads the stored item again, and as no case saves, each one starts from 168 allowed hours.
    Load(fThunder);
    c.Clicks(*fPage);
    EXPECT_EQ(AllowedCells(), c.Allowed);
  }
}

TEST_F(DBSchedulingPageGui, ShiftClickOnAnHourWithTheMouseKeepsOnlyThatHour) {
  Load(fThunder);
  fPage->resize(900, 900);
  fPage->show();
  QTableWidget& grid = *fPage->vstRestrictions;
  // The cell has to be scrolled into view first, because the click position is computed from its
  // rectangle in the viewport.
  grid.scrollToItem(grid.item(6, 0));
  const QPointF at = grid.visualItemRect(grid.item(6, 0)).center();
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // On release the left button is no longer among the pressed buttons, as with a real mouse. The
    // events go to the viewport, which is where an item view receives its mouse input.
    QMouseEvent click(type, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::ShiftModifier);
    QApplication::sendEvent(grid.viewport(), &click);
  }
  EXPECT_EQ(AllowedCells(), 7);
  for (int day = 1; day <= 7; ++day) EXPECT_TRUE(fPage->HourAllowed(day, 6));
  fPage->SaveItem();
  QString hours(168, '0');
  // Sets 6:00 of the seven days, at the indexes 6, 30, 54 and so on up to 150.
  for (int day = 0; day < 7; ++day) hours[day * 24 + 6] = '1';
  // The stored document contains just the hours; the unset bounds do not show up in it.
  EXPECT_EQ(Get(Path("restrictions")), "{\"Hours\":\"" + hours + "\"}");
}

TEST_F(DBSchedulingPageGui, SaveSendsOnlyWhatChangedAndOnlyForAManager) {
  // Index 3 is Monday 3:00, the cell that RestrictionCellClick(3, 1, {}) toggles.
  const auto blocked3 = [] {
    QString hours(168, '1');
    hours[3] = '0';
    return hours;
  }();
  struct TCase {
    const char* Name;
    std::function<void()> Prepare;
    std::function<void()> Edit;
    std::function<QStringList()> Writes;
  };
  // Returns a function for the Writes column. The expected line consists of the method, the path,
  // the station number, here 1, and the document.
  const auto putRestrictions = [this](const QString& iDocument) {
    return [this, iDocument] { return QStringList{"PUT " + Path("restrictions") + " 1 " + iDocument}; };
  };
  const TCase cases[] = {
      {"nothing edited", {}, {}, [] { return QStringList{}; }},
      {"every hour allowed again sends null",
       [&] {
         // Monday 3:00 is stored as blocked, so the click in Edit allows it again. With the week
         // fully open, Hours is sent as null instead of 168 ones.
         fLibrary->ProcessRequest("PUT", Path("restrictions"), {},
                                  CreatePersistentObject()->SetString("Hours", blocked3), {});
       },
       [this] { fPage->RestrictionCellClick(3, 1, {}); },
       putRestrictions("{\"Hours\":null,\"NotAfter\":null,\"NotBefore\":null}")},
      {"an unchecked lower bound sends null",
       [this] {
         // Both bounds are stored and one is then unchecked. The whole document is sent, so the
         // upper bound has to come along unchanged or it would be lost.
         fLibrary->ProcessRequest("PUT", Path("restrictions"), {},
                                  CreatePersistentObject()
                                      ->SetString("NotBefore", "2026-01-02T03:04:05")
                                      ->SetString("NotAfter", "2026-02-01T00:00:00"),
                                  {});
       },
       [this] { fPage->cbNotBefore->setChecked(false); },
       putRestrictions("{\"Hours\":null,\"NotAfter\":\"2026-02-01T00:00:00\",\"NotBefore\":null}")},
      {"below a manager nothing is sent", [this] { fLibrary->SetLimitUserLevel(ulDJ); },
       [this] {
         // Edits both the hours and the folders, to show that neither is sent at this user level.
         fPage->RestrictionCellClick(3, 1, {});
         Folder("News")->setCheckState(0, Qt::Checked);
       },
       [] { return QStringList{}; }},
      {"without the Mini Scheduler no restrictions",
       [this] { Library().BackendCapabilities.Exclude(dbbcMiniScheduler); },
       [this] {
         // The whole week is blocked here, yet without this capability just the folder change is
         // sent. That request carries the complete list, Rock and News, not only the added folder.
         fPage->RestrictionHeaderClick(0);
         Folder("News")->setCheckState(0, Qt::Checked);
       },
       [this] { return QStringList{"PUT " + Path("folders") + " 1 [\"" + fRock + "\",\"" + fNews + "\"]"}; }},
      {"a second folder",
       {},
       [this] { Folder("News")->setCheckState(0, Qt::Checked); },
       [this] { return QStringList{"PUT " + Path("folders") + " 1 [\"" + fRock + "\",\"" + fNews + "\"]"}; }},
      {"Unsorted in a single-folder library is no folder",
       [this] { Library().BackendCapabilities.Exclude(dbbcMultiFolders); },
       [this] { Folder("Unsorted")->setCheckState(0, Qt::Checked); },
       [this] { return QStringList{"PUT " + Path("folders") + " 1 []"}; }},
      {"every station",
       [this] {
         // With the station already there this makes three, numbered 1 to 3 in the expected
         // writes. They stay in the library for the rest of the test.
         for (const char* name : {"Second", "Third"})
           fLibrary->ProcessRequest("POST", "/stations", {},
                                    CreatePersistentObject()->SetString("Name", name), {});
       },
       [this] {
         fPage->RestrictionCellClick(3, 1, {});
         // One edit then leads to one write per station, in station order, with the same document.
         fPage->cbApplyToAll->setChecked(true);
       },
       [&] {
         QStringList writes;
         for (const char* station : {"1", "2", "3"})
           writes.append("PUT " + Path("restrictions") + " " + station + " {\"Hours\":\"" + blocked3 +
                         "\",\"NotAfter\":null,\"NotBefore\":null}");
         return writes;
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Cases lower the level, remove capabilities and save documents, so level, capabilities,
    // restrictions and folders are put back here. That is done as administrator, before Prepare
    // can take rights away.
    fLibrary->SetLimitUserLevel(ulAdmin);
    Library().BackendCapabilities = TDBBackendCapabilities::AllValues();
    Reconnect();
    fLibrary->ProcessRequest("PUT", Path("restrictions"), {}, CreatePersistentObject(), {});
    const Ref<IPersistentArray> folders = CreatePersistentArray();
    folders->AddString(fRock);
    fLibrary->ProcessRequest("PUT", Path("folders"), {}, folders, {});
    if (c.Prepare) c.Prepare();
    // Connects again so that the page meets the level, capabilities and stations that Prepare has
    // set. Load afterwards clears the writes made up to here.
    Reconnect();
    Load(fThunder);
    // isHidden tells whether the box itself was hidden. isVisible would be false in any case,
    // because the page is not shown in this test.
    EXPECT_EQ(!fPage->cbApplyToAll->isHidden(), fLibrary->GetStations()->GetCount() > 1);
    if (c.Edit) c.Edit();
    fPage->SaveItem();
    EXPECT_EQ(Library().TakeWrites(), c.Writes());
  }
}

TEST_F(DBSchedulingPageGui, ThePropertiesDialogShowsTheLibraryTabsAndSavesThroughThem) {
  struct TCase {
    const char* Name;
    TDBOptions Options;
    QStringList Tabs;
  };
  const TCase cases[] = {
      {"plain", {}, {"Scheduling", "History"}},
      {"history disabled", {dboDisableHistoryTab}, {"Scheduling"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    fLibrary->SetOptions(c.Options);
    const Ref<IPlaylistItem> item = LibraryItem(fThunder);
    TEditPlaylistItemForm dialog(nullptr, false, false, false, omDefault, {}, item, fInstance);
    QStringList tabs;
    // Tabs can be present but invisible, so visibility decides. Other tabs of the dialog are left
    // out of the comparison.
    for (int i = 0; i < dialog.pcMain->count(); ++i)
      if (dialog.pcMain->isTabVisible(i) &&
          (dialog.pcMain->tabText(i) == "Scheduling" || dialog.pcMain->tabText(i) == "History"))
        tabs.append(dialog.pcMain->tabText(i));
    EXPECT_EQ(tabs, c.Tabs);
    TDBEditPlaylistItemPageForm* page = nullptr;
    for (TBaseEditPlaylistItemPageForm* candidate : dialog.Pages())
      if (auto* scheduling = dynamic_cast<TDBEditPlaylistItemPageForm*>(candidate)) page = scheduling;
    ASSERT_NE(page, nullptr);
    // Sunday 23:00, the last cell of the week: 6 * 24 + 23 = 167.
    page->RestrictionCellClick(23, 7, {});
    // Saves through the dialog and not through the page, which proves that the dialog passes the
    // save on to its library pages.
    ASSERT_TRUE(dialog.ApplyChanges());
    QString hours(168, '1');
    hours[167] = '0';
    EXPECT_EQ(Get(Path("restrictions")), "{\"Hours\":\"" + hours + "\"}");
    // Clears the restriction again. Otherwise the same click would allow Sunday 23:00 in the next
    // case instead of blocking it.
    fLibrary->ProcessRequest("PUT", Path("restrictions"), {}, CreatePersistentObject(), {});
  }
}
