/*
 * Works the database configuration dialog on a SQLite library from code, presses OK and reads the
 * outcome back through the library's requests and config values. Edit changes list cells as a user
 * would, and PressOK queues the answers to the expected messages before it accepts the dialog.
 * Login opens the same library with a lower user level, to show which controls are then closed.
 * Dialogs are kept in blocks of their own where the checks after them need them gone.
 */
#include "TDBLibraryGuiTest.h"

#include "DB/GUI/TDBAdminConfigForm.h"
#include "DB/GUI/TEditDBSchedulerSettingsForm.h"
#include "DB/GUI/TreeViews/TDBStorageTreeView.h"

#include "ModalAnswer.h"

#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"

#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

// The database configuration dialog on the library.
class DBAdminConfigGui : public TDBLibraryGuiTest {
protected:
  // A second login to the same file and database ID as fLibrary. The level is limited before the
  // login becomes active, and the caller switches it off again at the end.
  Ref<TDBConnectionLite> Login(TDBUserLevel iLevel) {
    const Ref<TDBConnectionLite> login = MakeRef<TDBConnectionLite>(fInstance);
    login->SetFilename(fLibraryFile);
    login->SetDatabaseID(fLibrary->GetDatabaseID());
    login->SetLimitUserLevel(iLevel);
    login->SetActiveSync();
    return login;
  }
  // setText makes the tree emit itemChanged, so the dialog reacts as it does to typed input, for
  // example by filling in a duration.
  static void Edit(QTreeWidget& ioList, int iRow, int iColumn, const QString& iText) {
    ioList.topLevelItem(iRow)->setText(iColumn, iText);
  }
  // Presses OK, answering the iMessages messages it shows with OK; their texts.
  static QStringList PressOK(TDBAdminConfigForm& ioForm, int iMessages) {
    // The handlers keep a reference to this list, so iMessages has to match the boxes that really
    // come up: a handler left over would write to it after the return.
    QStringList messages;
    // All handlers are queued before accept, which does not return while a message is open.
    for (int i = 0; i < iMessages; ++i)
      AnswerNextModal([&messages](QWidget* iDialog) {
        messages.append(DialogText(iDialog));
        ClickButton(iDialog, "OK");
      });
    ioForm.accept();
    return messages;
  }
  // Names in the order the library returns them, joined by commas, so a station added last ends
  // the text with ",Studio 2".
  QString StationNames() {
    QStringList names;
    const Ref<IPersistentArray> stations = fLibrary->ProcessRequest("GET", "/stations", {}, {}, {})->AsArray();
    for (int i = 0; i < stations->GetCount(); ++i) names.append(stations->GetItem(i)->AsObject()->FindString("Name", {}));
    return names.join(",");
  }
};

TEST_F(DBAdminConfigGui, SubPlaylistsMustRunUnbrokenAndShowTheirDurations) {
  TDBAdminConfigForm form(nullptr, fInstance, fLibrary);
  QTreeWidget& list = *form.vstSubPlaylists;
  ASSERT_EQ(list.topLevelItemCount(), TDBAdminConfigForm::kSubPlaylistCount);
  Edit(list, 0, 1, "Main");
  // Naming a row is enough to give it the default duration of one hour.
  EXPECT_EQ(list.topLevelItem(0)->text(3), "01:00:00");
  Edit(list, 1, 1, "Second");
  // Two parts are read as minutes and seconds: "30:00" becomes 00:30:00, stored further down as 30
  // * 60 = 1800 seconds.
  Edit(list, 1, 3, "30:00");
  EXPECT_EQ(list.topLevelItem(1)->text(3), "00:30:00");
  // Row 2 stays unnamed between named rows, and the message calls it by this zero-based number.
  Edit(list, 3, 1, "Fourth");
  EXPECT_TRUE(PressOK(form, 1).join("|").contains("You must specify a name for sub-playlist 2"));
  EXPECT_NE(form.result(), QDialog::Accepted);
  // The dialog turns to the page with the error; the list is itself that page.
  EXPECT_EQ(form.pcMain->currentWidget(), &list);

  // Clearing the name closes the gap: rows 0 and 1 are left, and just these two are stored.
  Edit(list, 3, 1, "");
  const QStringList messages = PressOK(form, 1);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_TRUE(messages.join("|").contains("You must restart all running Trevalon instances")) << messages.join("|").toStdString();
  const Ref<IPersistentArray> stored = fLibrary->ProcessRequest("GET", "/subplaylists", {}, {}, {})->AsArray();
  ASSERT_EQ(stored->GetCount(), 2);
  EXPECT_EQ(stored->GetItem(1)->AsObject()->FindString("Name", {}), "Second");
  EXPECT_EQ(stored->GetItem(1)->AsObject()->FindInteger("TargetDuration", 0), 1800);
}

TEST_F(DBAdminConfigGui, AnAdministratorsOKWritesTheSettingsButNotUnchangedAttributeLists) {
  // The value behind the one scheduler option: "on" loads it ticked, and unticking it is stored as
  // "off".
  fLibrary->SetConfigValue("Dummy", "on");
  {
    TDBAdminConfigForm form(nullptr, fInstance, fLibrary);
    // A Monday, like the 2024-01-01 set below.
    EXPECT_EQ(form.dtpWeekRefDate->date(), QDate(2017, 1, 2));
    // The scheduler options' page is hidden; its one option is read and written all the same.
    auto* schedulerPages = qobject_cast<QTabWidget*>(form.clbSchedulerOptions->parentWidget()->parentWidget());
    // Two parents up, because QTabWidget keeps its pages in an inner stacked widget. A further
    // container around the list would make the cast fail here.
    ASSERT_TRUE(schedulerPages);
    EXPECT_FALSE(schedulerPages->isTabVisible(schedulerPages->indexOf(form.clbSchedulerOptions)));
    ASSERT_EQ(form.clbSchedulerOptions->count(), 1);
    EXPECT_EQ(form.clbSchedulerOptions->item(0)->checkState(), Qt::Checked);
    form.clbSchedulerOptions->item(0)->setCheckState(Qt::Unchecked);
    form.SchedulerSettingsForm()->udTrackSeparation->setValue(5);
    form.AddArtistGroup({"ABBA", "Agnetha"});
    form.dtpWeekRefDate->setDate(QDate(2024, 1, 1));
    // Nothing that needs a restart changed: no message.
    EXPECT_TRUE(PressOK(form, 0).isEmpty());
    EXPECT_EQ(form.result(), QDialog::Accepted);
  }
  EXPECT_EQ(fLibrary->GetConfigValue("TrackSeparation", {}), "5");
  EXPECT_EQ(fLibrary->GetConfigValue("WeekReference", {}), "2024-01-01");
  EXPECT_EQ(fLibrary->GetConfigValue("ArtistGroups", {}), "[[\"ABBA\",\"Agnetha\"]]");
  // Not touched in this test: OK also writes settings that were left as they were.
  EXPECT_EQ(fLibrary->GetConfigValue("AutoCreateErrorItem", {}), "off");
  EXPECT_EQ(fLibrary->GetConfigValue("Dummy", {}), "off");
  // Getting the default back proves that no value was stored, not even an empty one.
  EXPECT_EQ(fLibrary->GetConfigValue("PlaylistAttributes", "<none>"), "<none>");
  TDBAdminConfigForm again(nullptr, fInstance, fLibrary);
  ASSERT_EQ(again.ArtistGroups().size(), 1u);
  EXPECT_EQ(again.SchedulerSettingsForm()->GetSettings().TrackSeparation, 5);
}

TEST_F(DBAdminConfigGui, StationsAndALookerBelowTheAdministrator) {
  {
    TDBAdminConfigForm form(nullptr, fInstance, fLibrary);
    // The only station cannot be removed.
    form.vstStations->setCurrentItem(form.vstStations->topLevelItem(0));
    // Row 0 is selected, so the button is disabled for the number of stations and not for want of
    // a selection.
    EXPECT_FALSE(form.btnStationRemove->isEnabled());
    form.AddStation();
    ASSERT_EQ(form.vstStations->topLevelItemCount(), 2);
    // The station in use cannot be removed.
    form.vstStations->setCurrentItem(form.vstStations->topLevelItem(0));
    // With two stations the button is enabled even for the active one; the refusal comes from
    // RemoveStation.
    EXPECT_TRUE(form.btnStationRemove->isEnabled());
    QString refusal;
    AnswerNextModal([&](QWidget* iDialog) {
      refusal = DialogText(iDialog);
      ClickButton(iDialog, "OK");
    });
    form.RemoveStation();
    EXPECT_TRUE(refusal.contains("You cannot remove the station that is currently active.")) << refusal.toStdString();
    // Ends editing of the new row's name first, so that the name is set with no editor open over
    // the cell.
    form.vstStations->closePersistentEditor(form.vstStations->topLevelItem(1), 1);
    Edit(*form.vstStations, 1, 1, "Studio 2");
  }
  // The dialog was not accepted, yet the library has the new name: station changes do not wait for
  // OK.
  EXPECT_TRUE(StationNames().endsWith(",Studio 2")) << StationNames().toStdString();

  const Ref<TDBConnectionLite> manager = Login(ulManager);
  {
    TDBAdminConfigForm form(nullptr, fInstance, manager);
    EXPECT_FALSE(form.btnStationAdd->isEnabled());
    EXPECT_FALSE(form.btnStorageAdd->isEnabled());
    EXPECT_FALSE(form.btnStorageRemove->isEnabled());
    // Editing stays open below the administrator because this dialog is also the way to look at a
    // storage.
    EXPECT_TRUE(form.btnStorageEdit->isEnabled());
    EXPECT_FALSE(form.SchedulerSettingsForm()->isEnabled());
    EXPECT_FALSE(form.vstSubPlaylists->topLevelItem(0)->flags().testFlag(Qt::ItemIsEditable));
    // The storage dialog opens to look; its OK sends nothing (the library would refuse a PUT).
    ASSERT_TRUE(WaitFor([&] { return form.StoragesTreeView()->RowCount() > 0; }));
    form.StoragesTreeView()->FocusRow(0);
    AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "OK"); });
    EXPECT_NO_THROW(form.EditStorage());
    // A disabled spin box still takes a value from code, which gives OK a change that it must not
    // write.
    form.SchedulerSettingsForm()->udTrackSeparation->setValue(9);
    EXPECT_TRUE(PressOK(form, 0).isEmpty());
  }
  EXPECT_EQ(fLibrary->GetConfigValue("TrackSeparation", "<none>"), "<none>");
  // Ends the second login before the fixture takes down the library it shares.
  manager->SetActive(false);
}
