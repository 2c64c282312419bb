/*
 * Tests the campaign tab by storing campaigns in the library, opening the item in the page and
 * comparing the list, block grid, statistics and schedule with what was stored. Edits stay in the
 * page until SaveItem, so the tests compare the page's campaigns with those read back from the
 * library. The recorded writes are emptied on opening, which lets a test tell whether saving sent
 * anything. A page is reused for several cases by releasing its item in between.
 */
#include "TDBItemPageGuiTest.h"

#include "DB/GUI/TButtonedEdit.h"
#include "DB/GUI/TDBEditPlaylistItemPageForm.h"
#include "DB/TDBAdvertisingConfig.h"
#include "DB/TDBCampaign.h"
#include "Playlist/IPlaylistImportSettings.h"

#include "ModalAnswer.h"

#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/FileSystem.h"
#include "Classes/Base/ShellOpen.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// 15 January 2024 was a Monday.
const TDateTime kMonday = EncodeDate(2024, 1, 15);

}  // namespace

// The "Advertising" tab of the scheduling page: an item's campaigns in the library, their block
// grid, statistics and schedule, and what the page sends back.
class DBCampaignEditorGui : public TDBItemPageGuiTest {
protected:
  // Starts with four blocks an hour, none of them external. A test may call SetBlocks again, as
  // long as it does so before Open.
  void SetUp() override {
    TDBItemPageGuiTest::SetUp();
    fItem = AddItem("Spot", "", 30, fNews);
    SetBlocks(4, {});
    fPage = std::make_unique<TDBEditPlaylistItemPageForm>(nullptr, fInstance);
  }
  void TearDown() override {
    fPage.reset();
    TDBItemPageGuiTest::TearDown();
  }
  // The station's advertising blocks, those listed fed from an import source, each projected at
  // a quarter past the hour.
  void SetBlocks(int iCount, const std::vector<int>& iExternal) {
    // Built from an empty configuration, so external blocks of an earlier call do not carry over.
    // Blocks are numbered from 1.
    TDBAdvertisingConfig config(fInstance, {});
    config.SetBlockCount(iCount);
    // The time is an offset into the hour: block 1 of hour 8 is projected at 8:15.
    for (int block = 1; block <= iCount; ++block) config.Block(block).ProjectedTime = EncodeTime(0, 15, 0);
    for (int block : iExternal) config.Block(block).Source = 1;
    fLibrary->SetStationConfigValue("AdvertisingConfig", config.Save()->AsJSon());
  }
  // Each setup fills a fresh campaign. The request replaces the item's whole list, so repeated
  // calls do not add up.
  void StoreCampaigns(const std::vector<std::function<void(TDBCampaign&)>>& iSetups) {
    const Ref<IPersistentArray> campaigns = CreatePersistentArray();
    for (const auto& setup : iSetups) {
      TDBCampaign campaign;
      setup(campaign);
      campaigns->Add(campaign.Save(false));
    }
    fLibrary->ProcessRequest("PUT", "/items/" + fItem + "/campaigns", {}, campaigns, {});
  }
  // Loads the item first and then its campaigns. Taking the writes at the end discards those of
  // the preparation, so a later TakeWrites returns what came after opening.
  void Open() {
    const Ref<IPlaylistItem> item = LibraryItem(fItem);
    fPage->LoadItem(item, {}, {}, item);
    fPage->LoadCampaigns();
    Library().TakeWrites();
  }
  void Select(std::initializer_list<int> iIndexes) {
    // Cleared first, so that exactly the given rows, counted from 0, end up selected.
    fPage->vstCampaign->clearSelection();
    for (int index : iIndexes) fPage->vstCampaign->item(index)->setSelected(true);
  }
  // The page's own campaigns, including edits not yet saved; StoredDescriptions gives the
  // library's state.
  QStringList Descriptions() {
    QStringList names;
    for (const auto& campaign : fPage->Campaigns()) names.append(campaign->Description);
    return names;
  }
  QStringList StoredDescriptions() {
    const Ref<IPersistentArray> campaigns =
        fLibrary->ProcessRequest("GET", "/items/" + fItem + "/campaigns", {}, {}, {})->AsArray();
    QStringList names;
    for (int i = 0; i < campaigns->GetCount(); ++i)
      names.append(campaigns->GetItem(i)->AsObject()->FindString("Description", {}));
    return names;
  }
  // Rows of external blocks are hidden and not removed, so rowCount alone would still count them.
  int VisibleRows() {
    int rows = 0;
    for (int row = 0; row < fPage->vstCampaignEntries->rowCount(); ++row)
      rows += !fPage->vstCampaignEntries->isRowHidden(row);
    return rows;
  }

  QString fItem;
  std::unique_ptr<TDBEditPlaylistItemPageForm> fPage;
};

TEST_F(DBCampaignEditorGui, BlockGridOfTheStationsBlocks) {
  struct TCase {
    const char* Name;
    int Blocks;
    std::vector<int> External;
    int Rows;
    QString Hour7Block3;
    int VisibleRows;
    bool Message;
  };
  // There is one row for each block of the 24 hours: 4 blocks give 96 rows and 12 give 288. One
  // external block out of four hides 24 rows and leaves 72. With 12 blocks the block number is
  // padded to two digits.
  const TCase cases[] = {
      {"4 blocks", 4, {}, 96, "07 / 3", 96, false},
      {"12 blocks", 12, {}, 288, "07 / 03", 288, false},
      {"one block external", 4, {2}, 96, "07 / 3", 72, false},
      {"all blocks external", 4, {1, 2, 3, 4}, 96, "07 / 3", 0, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetBlocks(c.Blocks, c.External);
    Open();
    ASSERT_EQ(fPage->vstCampaignEntries->rowCount(), c.Rows);
    // Rows run by hour and then by block, so block 3 of hour 7 is row 7 * 4 + 2 = 30 with four
    // blocks, and row 86 with twelve.
    EXPECT_EQ(fPage->vstCampaignEntries->item(7 * c.Blocks + 2, 0)->text(), c.Hour7Block3);
    EXPECT_EQ(VisibleRows(), c.VisibleRows);
    // isHidden gives the label's own state; isVisible would also depend on whether the page is on
    // screen.
    EXPECT_EQ(!fPage->lblNoInternalBlocks->isHidden(), c.Message);
    fPage->ReleaseItem();
  }
}

TEST_F(DBCampaignEditorGui, ListTextStatisticsAndSchedule) {
  // The list shows times with "t", the schedule with "tt". The expected texts come from the same
  // formatter, so they follow its settings.
  const auto format = [](TDateTime iValue) { return FormatDateTimeEx("ddddd t", iValue); };
  const auto airs = [](TDateTime iValue) { return FormatDateTimeEx("ddddd tt", iValue); };
  struct TCase {
    const char* Name;
    std::function<void(TDBCampaign&)> Setup;
    QString Text;
    QString Statistics;
    QStringList Schedule;
  };
  // Each case has the same entry, Monday at 8:15. A total of plays and a schedule need both a
  // start and an end; with one of them missing there is just the number of selected blocks.
  const TCase cases[] = {
      {"permanent", [](TDBCampaign&) {}, "Campaign 1\npermanent", "1 blocks selected", {}},
      {"one week from a Monday",
       [](TDBCampaign& c) {
         // A TDateTime counts days, so the end is midnight of the next Monday. That day's 8:15
         // block lies beyond it, which leaves one play.
         c.NotBefore = kMonday;
         c.NotAfter = kMonday + 7;
       },
       "Campaign 1\n" + format(kMonday) + " -\n" + format(kMonday + 7),
       "1 blocks selected, 1 plays total",
       {airs(kMonday + EncodeTime(8, 15, 0))}},
      // Listed and counted from the full hour of the start: the 8:15 block still airs.
      {"starting at half past",
       [](TDBCampaign& c) {
         c.NotBefore = kMonday + EncodeTime(8, 30, 0);
         c.NotAfter = kMonday + EncodeTime(10, 0, 0);
       },
       "Campaign 1\n" + format(kMonday + EncodeTime(8, 30, 0)) + " -\n" +
           format(kMonday + EncodeTime(10, 0, 0)),
       "1 blocks selected, 1 plays total",
       {airs(kMonday + EncodeTime(8, 15, 0))}},
      {"disabled with a start only",
       [](TDBCampaign& c) {
         // A description replaces the numbered caption "Campaign 1", which stands in for an empty
         // one.
         c.Description = "Spring spots";
         c.Enabled = false;
         c.NotBefore = kMonday;
       },
       "Spring spots (disabled)\n" + format(kMonday) + " -",
       "1 blocks selected",
       {}},
      {"an end only",
       [](TDBCampaign& c) { c.NotAfter = kMonday; },
       "Campaign 1\n- " + format(kMonday),
       "1 blocks selected",
       {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    StoreCampaigns({[&](TDBCampaign& campaign) {
      // Weekday 1 is Monday, followed by the hour and the block within it.
      campaign.SetEntry(1, 8, 1, true);
      c.Setup(campaign);
    }});
    Open();
    ASSERT_EQ(fPage->vstCampaign->count(), 1);
    EXPECT_EQ(fPage->vstCampaign->item(0)->text(), c.Text);
    EXPECT_EQ(fPage->lblAdStats->text(), c.Statistics);
    EXPECT_EQ(fPage->ScheduleLines(), c.Schedule);
    fPage->ReleaseItem();
  }
}

TEST_F(DBCampaignEditorGui, ExportScheduleWritesTheFileOrSaysWhatIsMissing) {
  // The first campaign has no dates and brings up the message; the second can be exported.
  StoreCampaigns({[](TDBCampaign& c) { c.SetEntry(1, 8, 1, true); },
                  [](TDBCampaign& c) {
                    c.SetEntry(1, 8, 1, true);
                    c.NotBefore = kMonday;
                    c.NotAfter = kMonday + 7;
                  }});
  // A user below a manager may export, but change nothing.
  fLibrary->SetLimitUserLevel(ulDJ);
  Reconnect();
  Open();
  EXPECT_TRUE(fPage->btnExportSchedule->isEnabled());
  for (QWidget* control : std::initializer_list<QWidget*>{
           fPage->btnAddCampaign, fPage->btnCopyCampaign, fPage->btnDeleteCampaign,
           fPage->edCampaignDescription, fPage->vstCampaignEntries, fPage->edCampaignReminder})
    EXPECT_FALSE(control->isEnabled());
  // Called directly, since the grid is disabled. The count stays at 1, so the method itself has to
  // refuse the change.
  fPage->CampaignCellClick(8 * 4, 1, {});
  EXPECT_EQ(fPage->lblAdStats->text(), "1 blocks selected");

  QString message;
  // Set up before the export, because the message box blocks until it is answered. The text is
  // read before the click closes the dialog.
  AnswerNextModal([&](QWidget* iDialog) {
    message = DialogText(iDialog);
    ClickButton(iDialog, "OK");
  });
  fPage->ExportSchedule();
  EXPECT_EQ(message, "Campaign must have a start and end date to export the schedule.");

  const QString opened = TempPath("opened.txt");
  // A script takes the place of the desktop's opener and writes its arguments to a file, so the
  // test can see which path was opened.
  const QString opener =
      WriteTempFile("opener.sh", QString("#!/bin/sh\necho \"$@\" >> \"%1\"\n").arg(opened).toUtf8());
  // Without the execute permission the script could not be started.
  QFile::setPermissions(opener, QFile::ReadOwner | QFile::ExeOwner);
  const QString previousOpener = ShellOpener();
  SetShellOpener(opener);
  Select({1});
  fPage->btnExportSchedule->click();
  QFile record(opened);
  // The opener runs as its own process. The file can exist before its text is written, hence the
  // check of the size as well.
  WaitFor([&] { return record.exists() && record.size() > 0; });
  // The opener is shared state, so it is restored before the ASSERT lines below, which may leave
  // the test early.
  SetShellOpener(previousOpener);
  const QString schedule = QDir(GetTempDirectory()).filePath("schedule.txt");
  ASSERT_TRUE(record.open(QIODevice::ReadOnly));
  EXPECT_EQ(record.readAll().trimmed(), schedule.toUtf8());
  QFile file(schedule);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  EXPECT_EQ(QString::fromUtf8(file.readAll()).trimmed(),
            FormatDateTimeEx("ddddd tt", kMonday + EncodeTime(8, 15, 0)));
  fPage->SaveItem();
  EXPECT_EQ(Library().TakeWrites(), QStringList{});
}

TEST_F(DBCampaignEditorGui, AddCopyDeleteAndSave) {
  StoreCampaigns(
      {[](TDBCampaign& c) { c.Description = "Spring spots"; }, [](TDBCampaign& c) { c.Description = "Two"; },
       [](TDBCampaign& c) { c.Description = "Three"; }, [](TDBCampaign& c) { c.Description = "Four"; }});
  Open();
  Select({1, 2});
  // Copying needs a single selected campaign, while deleting takes several.
  EXPECT_FALSE(fPage->btnCopyCampaign->isEnabled());
  AnswerNextModal([](QWidget* iDialog) {
    EXPECT_EQ(DialogText(iDialog), "Delete selected campaigns?");
    ClickButton(iDialog, "Yes");
  });
  fPage->btnDeleteCampaign->click();
  EXPECT_EQ(Descriptions(), (QStringList{"Spring spots", "Four"}));

  Select({0});
  // Column 0 stands for the whole week: the click sets block 1 of hour 8 on all seven days.
  fPage->CampaignCellClick(8 * 4, 0, {});
  fPage->btnCopyCampaign->click();
  // The copy goes to the end of the list, becomes the current campaign and takes along the entries
  // that were not saved yet.
  ASSERT_EQ(Descriptions(), (QStringList{"Spring spots", "Four", "Spring spots (Copy)"}));
  EXPECT_EQ(fPage->CurrentCampaign(), fPage->Campaigns()[2].get());
  for (int day = 1; day <= 7; ++day) EXPECT_TRUE(fPage->Campaigns()[2]->GetEntry(day, 8, 1));
  EXPECT_EQ(fPage->lblAdStats->text(), "7 blocks selected");

  fPage->btnAddCampaign->click();
  // The number comes from the position in the list. It is not stored: the description read back
  // below is empty.
  EXPECT_EQ(fPage->vstCampaign->item(3)->text(), "Campaign 4\npermanent");
  EXPECT_EQ(fPage->CurrentCampaign()->Stations->GetText().trimmed(), "1");
  fPage->SaveItem();
  EXPECT_EQ(StoredDescriptions(), (QStringList{"Spring spots", "Four", "Spring spots (Copy)", ""}));
}

TEST_F(DBCampaignEditorGui, SavingSendsTheCampaignsOnlyWhenChanged) {
  struct TCase {
    const char* Name;
    bool AdScheduler;
    std::function<void(TDBEditPlaylistItemPageForm&)> Edit;
    int Writes;
    QStringList Stored;
  };
  // The last case makes the same edit as the second, but without the scheduler nothing is sent and
  // the library keeps the old text.
  const TCase cases[] = {
      {"nothing changed", true, {}, 0, {"Spring spots"}},
      {"the description",
       true,
       [](auto& p) { p.edCampaignDescription->setText("Summer spots"); },
       1,
       {"Summer spots"}},
      {"without the advertising scheduler",
       false,
       [](auto& p) { p.edCampaignDescription->setText("Summer spots"); },
       0,
       {"Spring spots"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    StoreCampaigns({[](TDBCampaign& campaign) { campaign.Description = "Spring spots"; }});
    // Set anew in each pass, since a capability excluded by one case would otherwise be missing in
    // the next.
    Library().BackendCapabilities = TDBBackendCapabilities::AllValues();
    if (!c.AdScheduler) Library().BackendCapabilities.Exclude(dbbcAdScheduler);
    Open();
    // Empty for the unchanged case, and calling an empty std::function throws.
    if (c.Edit) c.Edit(*fPage);
    fPage->SaveItem();
    // The campaigns go out together, so one edit makes one write.
    EXPECT_EQ(Library().TakeWrites().size(), c.Writes);
    EXPECT_EQ(StoredDescriptions(), c.Stored);
    fPage->ReleaseItem();
  }
}

TEST_F(DBCampaignEditorGui, AssignmentFilesAndADamagedOne) {
  StoreCampaigns({[](TDBCampaign& c) { c.SetEntry(3, 10, 2, true); }});
  Open();
  const QString file = TempPath("assignment.xml");
  fPage->SaveAssignment(file);
  // The header of column 0 selects the whole grid, 7 * 24 * 4 = 672 blocks. Loading must therefore
  // replace the selection, not add to it, to get back to the one saved entry.
  fPage->CampaignHeaderClick(0);
  EXPECT_EQ(fPage->SelectedBlockCount(), 7 * 24 * 4);
  fPage->LoadAssignment(file);
  EXPECT_EQ(fPage->SelectedBlockCount(), 1);
  EXPECT_TRUE(fPage->CurrentCampaign()->GetEntry(3, 10, 2));

  const QString damaged = WriteTempFile("damaged.xml", "<Entries><Entry Weekday=\"1\"");
  // The file breaks off inside its first entry. The failed load must leave the campaign as it was,
  // with its one block still set.
  EXPECT_ANY_THROW(fPage->LoadAssignment(damaged));
  EXPECT_EQ(fPage->SelectedBlockCount(), 1);
  EXPECT_TRUE(fPage->CurrentCampaign()->GetEntry(3, 10, 2));
}

TEST_F(DBCampaignEditorGui, EditsOfOneItemAreNotSentForTheNext) {
  StoreCampaigns({[](TDBCampaign& c) { c.Description = "Spring spots"; }});
  Open();
  fPage->edCampaignDescription->setText("Summer spots");
  const QString other = AddItem("Other spot", "", 30, fNews);
  const Ref<IPlaylistItem> item = LibraryItem(other);
  // The other item is loaded over the first without saving, which has to drop the pending edit.
  fPage->LoadItem(item, {}, {}, item);
  // Discards the writes made so far, so that the next check covers SaveItem alone.
  Library().TakeWrites();
  fPage->SaveItem();
  EXPECT_EQ(Library().TakeWrites(), QStringList{});
  // Reads the first item again, whose description must not have taken the abandoned edit.
  EXPECT_EQ(StoredDescriptions(), QStringList{"Spring spots"});
}
