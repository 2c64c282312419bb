/*
 * Drives the configuration dialogs of database connections and of permissions through their
 * widgets, and compares what they show and store with the objects behind them. Each test builds
 * its objects on the shared fInstance, and the dialog tests open a form with Dialog and then click
 * buttons or call the OK handler. A modal dialog blocks the call that opens it, so replies are
 * queued first: Answer serves plain messages, AnswerNextModal serves dialogs that must be read or
 * filled in. Where message texts matter, fShown is cleared just before the action and compared
 * after it.
 */
#include "TDBConfigGuiTest.h"

#include "DBSchemaCatalogue.h"
#include "ModalAnswer.h"

#include "DB/GUI/Config/TDBDBStorageOverrideEditForm.h"
#include "DB/GUI/Config/TDBLiteConfigForm.h"
#include "DB/GUI/Config/TDBPermissionsConfigForm.h"
#include "DB/GUI/Config/TDBProMSSQLConfigForm.h"
#include "DB/GUI/Config/TDBProMySQLConfigForm.h"
#include "DB/GUI/Config/TDBProPGConfigForm.h"
#include "DB/TDBPermissions.h"
#include "GUI/Config/ConfigFormTools.h"

#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/SQL/ISQLConnection.h"
#include "Classes/SQL/ISQLPreparedStatement.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// A single-file library that claims other capabilities, for the pages that follow them.
class TLiteWithCapabilities : public TDBConnectionLite {
public:
  TLiteWithCapabilities(const Ref<IInstanceData>& iInstance, TDBCapabilities iCapabilities)
      : TDBConnectionLite(iInstance), fCapabilities(iCapabilities) {}
  TDBCapabilities GetDBCapabilities() override { return fCapabilities; }

private:
  const TDBCapabilities fCapabilities;
};

// Joins the first two columns of each top-level row with '>', so a storage without an override
// reads "Main>" and one with an override reads "Archive>/mirror/archive".
QStringList Rows(const QTreeWidget& iList) {
  QStringList rows;
  for (int i = 0; i < iList.topLevelItemCount(); ++i)
    rows << iList.topLevelItem(i)->text(0) + u'>' + iList.topLevelItem(i)->text(1);
  return rows;
}

}  // namespace

class DBConnectionConfigGui : public TDBConfigGuiTest {};

// Each connection kind gets its own page, and permissions theirs, whatever the factory's order.
TEST_F(DBConnectionConfigGui, TheFrameworkPicksThePageOfEachConnectionKind) {
  // The order here gives each position in Scores its meaning: the first number belongs to the
  // single-file page, the last to the permissions page. A page added here needs a further number
  // in every Scores list.
  const std::vector<const TConfigFormClass*> pages = {
      &TDBLiteConfigForm::FormClassInfo(), &TDBProPGConfigForm::FormClassInfo(),
      &TDBProMSSQLConfigForm::FormClassInfo(), &TDBProMySQLConfigForm::FormClassInfo(),
      &TDBPermissionsConfigForm::FormClassInfo()};
  const struct {
    const char* Kind;
    Ref<IInterface> Object;
    std::vector<int> Scores;
  } cases[] = {
      {"single file", Ref<IInterface>(MakeRef<TDBConnectionLite>(fInstance)), {2, 0, 0, 0, 0}},
      {"PostgreSQL", Ref<IInterface>(MakeRef<TDBConnectionProPG>(fInstance)), {0, 3, 0, 0, 0}},
      {"SQL Server", Ref<IInterface>(MakeRef<TDBConnectionProMSSQL>(fInstance)), {0, 0, 3, 0, 0}},
      {"MySQL", Ref<IInterface>(MakeRef<TDBConnectionProMySQL>(fInstance)), {0, 0, 0, 3, 0}},
      {"permissions", Ref<IInterface>(MakeRef<TDBPermissions>(fInstance)), {0, 0, 0, 0, 1}},
  };
  for (const auto& test : cases) {
    std::vector<int> scores;
    // Zero means that the page does not take the object. PostgreSQL yields {0, 3, 0, 0, 0}, and in
    // the other rows too a single page scores above zero.
    for (const TConfigFormClass* page : pages) scores.push_back(page->SupportsObject(test.Object));
    EXPECT_EQ(scores, test.Scores) << test.Kind;
    EXPECT_TRUE(FindConfigFormAdapter(fInstance, test.Object)) << test.Kind;
  }
}

TEST_F(DBConnectionConfigGui, PagesFollowTheCapabilitiesAndAConnectedStationIsReadOnly) {
  const QString file = TempPath("library.trdb");
  const QString id = MakeLibraryFile("library.trdb");
  // "connected" has the same capabilities as "single file", so the locked station fields in its
  // row come from the open connection alone.
  const struct {
    const char* Kind;
    TDBCapabilities Capabilities;
    bool Connected;
    bool StoragePage, LoginGroup, CacheGroup, StationEditable;
  } cases[] = {
      {"none", {}, false, false, false, false, true},
      {"single file", {dbcStorageRedirection}, false, true, false, false, true},
      {"every capability", {dbcStorageRedirection, dbcLoginCredentials, dbcPlaylistCaching}, false, true, true, true,
       true},
      {"connected", {dbcStorageRedirection}, true, true, false, false, false},
  };
  for (const auto& test : cases) {
    const Ref<TLiteWithCapabilities> library = MakeRef<TLiteWithCapabilities>(fInstance, test.Capabilities);
    library->SetFilename(file);
    library->SetDatabaseID(id);
    library->SetStation("1");
    // The connection is opened before the dialog is built, so the form meets a library that is
    // already active.
    if (test.Connected) library->SetActiveSync();
    {
      // The inner block ends the form's scope before the library is deactivated below, so the
      // dialog does not outlive the state it was opened on.
      const auto form = Dialog<TDBLiteConfigForm>(Ref<IInterface>(library));
      EXPECT_EQ(form->pcMain->isTabVisible(form->pcMain->indexOf(form->tsStorageRedirection)), test.StoragePage)
          << test.Kind;
      // isHidden tells whether the group itself was hidden. isVisible would also be false whenever
      // the dialog around it is not on screen, and the check would then say nothing about the
      // capabilities.
      EXPECT_EQ(!form->gbDefaultLogin->isHidden(), test.LoginGroup) << test.Kind;
      EXPECT_EQ(!form->gbPlaylistCache->isHidden(), test.CacheGroup) << test.Kind;
      EXPECT_EQ(form->edStation->isEnabled(), test.StationEditable) << test.Kind;
      EXPECT_EQ(form->btnSelectStation->isEnabled(), test.StationEditable) << test.Kind;
      EXPECT_EQ(form->edStation->text(), "1") << test.Kind;
      EXPECT_EQ(form->windowTitle(), "TrevalonDB (local mode) Configuration") << test.Kind;
    }
    library->SetActive(false);
  }
}

// Before the names are retrieved only the redirected storages show, by ID; afterwards every
// storage by name. An edited row is written back under the storage's ID.
TEST_F(DBConnectionConfigGui, StoragesShowByIDBeforeAndByNameAfterRetrieving) {
  const QString id = MakeLibraryFile("library.trdb");
  const Ref<TDBConnectionLite> library = MakeLite(TempPath("library.trdb"), id);
  // The storages are created through the library's own request handler, so the connection has to
  // be open for this part.
  library->SetActiveSync();
  QStringList ids;
  for (const char* name : {"Main", "Archive"}) {
    const Ref<IPersistentObject> storage = CreatePersistentObject();
    storage->SetString("Name", name);
    storage->SetString("Description", QString(name) + " files");
    storage->SetString("DefaultLocation", TempPath(name));
    // The reply to the POST carries the new storage's ID. After the loop ids[0] is Main and ids[1]
    // is Archive, which the checks below rely on.
    ids << library->ProcessRequest("POST", "/storages", {}, storage, {})->AsObject()->FindString("ID", {});
  }
  // Closed again so that the dialog starts without the storage names and has to retrieve them on
  // request.
  library->SetActive(false);
  const Ref<IStrings> overrides = MakeRef<TStringsAdapter>();
  // Only Archive gets an override, so the first listing has one row and Main appears only after
  // retrieving.
  overrides->SetValue(ids[1], "/mirror/archive");
  library->SetOverrideLocations(overrides);

  const auto form = Dialog<TDBLiteConfigForm>(Ref<IInterface>(library));
  EXPECT_EQ(Rows(*form->vstStorages), QStringList({ids[1] + ">/mirror/archive"}));
  form->btnStorageRetrieve->click();
  EXPECT_EQ(Rows(*form->vstStorages), QStringList({"Main>", "Archive>/mirror/archive"}));

  QStringList shown;
  // Has to be queued before EditStorage, which does not return until the edit dialog is closed.
  // The handler collects the texts in shown, and they are compared once the dialog is gone.
  AnswerNextModal([&](QWidget* iDialog) {
    auto* edit = dynamic_cast<TDBDBStorageOverrideEditForm*>(iDialog);
    ASSERT_NE(edit, nullptr);
    shown << edit->edName->text() << edit->edDescription->text() << edit->edDefaultLocation->text()
          << (edit->edName->isEnabled() ? "enabled" : "disabled");
    edit->edOverrideLocation->setText("/mirror/main");
    edit->edCacheLocation->setText("/cache/main");
    ClickButton(iDialog, "OK");
  });
  // Row 0 is Main here, because the list was refilled by the retrieval; before that, row 0 was
  // Archive.
  form->EditStorage(0);
  EXPECT_EQ(shown, QStringList({"Main", "Main files", TempPath("Main"), "disabled"}));
  EXPECT_EQ(Rows(*form->vstStorages), QStringList({"Main>/mirror/main", "Archive>/mirror/archive"}));
  form->btnOkClick();
  EXPECT_EQ(form->result(), QDialog::Accepted);
  // The list shows names, but the saved values are looked up by ID. Main's new path must arrive
  // under ids[0] and Archive's untouched one must survive under ids[1].
  EXPECT_EQ(library->GetOverrideLocations()->GetValue(ids[0]), "/mirror/main");
  EXPECT_EQ(library->GetOverrideLocations()->GetValue(ids[1]), "/mirror/archive");
  EXPECT_EQ(library->GetCacheLocations()->GetValue(ids[0]), "/cache/main");
  // The backup location was left blank in the edit dialog, and a blank value must not leave an
  // entry behind.
  EXPECT_EQ(library->GetBackupLocations()->GetCount(), 0);
}

// OK with an empty database ID asks once: No saves without it, Yes reads it, Cancel keeps the
// dialog open.
TEST_F(DBConnectionConfigGui, OKWithoutDatabaseIDAsksOnce) {
  const QString id = MakeLibraryFile("library.trdb");
  const struct {
    const char* Answer;
    bool Saved;
    // The ID the library must hold afterwards: empty after No, the file's own ID after Yes, and
    // the earlier value after Cancel.
    QString StoredID;
  } cases[] = {{"No", true, {}}, {"Yes", true, id}, {"Cancel", false, "unchanged"}};
  for (const auto& test : cases) {
    const Ref<TDBConnectionLite> library = MakeLite(TempPath("library.trdb"), {});
    // A marker that differs both from an empty ID and from the file's ID, so a cancelled dialog
    // can be told from one that saved.
    library->SetDatabaseID("unchanged");
    const auto form = Dialog<TDBLiteConfigForm>(Ref<IInterface>(library));
    // Only the edit field is emptied; the library keeps its marker until the dialog saves.
    form->edDatabaseID->clear();
    fShown.clear();
    Answer({test.Answer});
    form->btnOkClick();
    EXPECT_EQ(fShown, QStringList({"Database ID has not yet been retrieved. Do you want to retrieve it now?"}))
        << test.Answer;
    EXPECT_EQ(form->result() == QDialog::Accepted, test.Saved) << test.Answer;
    EXPECT_EQ(library->GetDatabaseID(), test.StoredID) << test.Answer;
  }
}

// A database without stations offers to create one, "Default", and then lists it.
TEST_F(DBConnectionConfigGui, SelectingAStationOffersToCreateDefault) {
  const QString id = MakeLibraryFile("library.trdb");
  // The new library file may already have stations, and the offer to create one appears only when
  // the table is empty.
  Execute(*OpenFile(TempPath("library.trdb")), "DELETE FROM stations");
  const Ref<TDBConnectionLite> library = MakeLite(TempPath("library.trdb"), id);
  const auto form = Dialog<TDBLiteConfigForm>(Ref<IInterface>(library));
  QStringList shown;
  // Two dialogs follow each other: the question, then the list of stations. The handler for the
  // list is queued inside the first one, before Yes is clicked, because that click leads straight
  // to the list.
  AnswerNextModal([&](QWidget* iQuestion) {
    shown << DialogText(iQuestion);
    AnswerNextModal([&](QWidget* iChoice) {
      auto* list = iChoice->findChild<QListWidget*>();
      ASSERT_NE(list, nullptr);
      for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
      list->setCurrentRow(0);
      ClickButton(iChoice, "OK");
    });
    ClickButton(iQuestion, "Yes");
  });
  form->btnSelectStation->click();
  // The index is read back from the file instead of being assumed. If the row got index 5, the
  // list must show "5=Default" and the station field must hold just "5".
  const QString created = QueryDBValue(*OpenFile(TempPath("library.trdb")),
                                       "SELECT idx FROM stations WHERE name='Default'");
  ASSERT_FALSE(created.isEmpty());
  EXPECT_EQ(shown, QStringList({"There are currently no stations defined. Do you want to create one?",
                                created + "=Default"}));
  EXPECT_EQ(form->edStation->text(), created);
}

// The login test opens the SQL connection first and then asks the database behind it.
TEST_F(DBConnectionConfigGui, TestLoginTellsTheConnectionFromTheDatabase) {
  const QString id = MakeLibraryFile("library.trdb");
  MakeLibraryFile("unversioned.trdb");
  // The file still opens as a database, but its schema version is gone. The SQL login therefore
  // succeeds and the step after it fails.
  Execute(*OpenFile(TempPath("unversioned.trdb")),
          "DELETE FROM config WHERE name='schemaversion'");
  const struct {
    const char* File;
    QString Shown;
  } cases[] = {
      {"library.trdb", "Login OK."},
      {"missing.trdb", "File not found: " + TempPath("missing.trdb")},
      {"unversioned.trdb",
       "Login to the SQL server was successful, but there was an error accessing the actual database: "},
  };
  for (const auto& test : cases) {
    const auto form = Dialog<TDBLiteConfigForm>(Ref<IInterface>(MakeLite(TempPath(test.File), id)));
    fShown.clear();
    Answer({"OK"});
    form->btnTestLogin->click();
    // Must stop the test on failure, since fShown[0] is read next.
    ASSERT_EQ(fShown.size(), 1) << test.File;
    // Compares the beginning only, because the text for the unversioned file goes on with the
    // details of the error.
    EXPECT_TRUE(fShown[0].startsWith(test.Shown)) << fShown[0].toStdString();
    // SQLite normally creates a file that it is asked to open, so testing the login of a missing
    // library must not leave an empty one behind.
    EXPECT_FALSE(QFile::exists(TempPath("missing.trdb"))) << test.File;
  }
}

TEST_F(DBConnectionConfigGui, PermissionsShowAndSaveLevelPermissionsAndStations) {
  const Ref<TDBPermissions> permissions = MakeRef<TDBPermissions>(fInstance);
  permissions->SetUserLevel(ulManager);
  permissions->SetGeneralPermissions({});
  permissions->SetStations("2, 3");
  const auto form = Dialog<TDBPermissionsConfigForm>(Ref<IInterface>(permissions));
  EXPECT_EQ(form->windowTitle(), "Edit Permissions");
  EXPECT_EQ(form->cbUserLevel->currentText(), "Manager");
  // Guards the loop below, which reads exactly two items.
  ASSERT_EQ(form->clbGeneralPermissions->count(), 2);
  QStringList boxes;
  for (int i = 0; i < 2; ++i)
    boxes << form->clbGeneralPermissions->item(i)->text() + u'=' +
                 (form->clbGeneralPermissions->item(i)->checkState() == Qt::Checked ? "on" : "off");
  EXPECT_EQ(boxes, QStringList({"Export/download audio files=off", "Delete audio files=off"}));
  EXPECT_EQ(form->edStations->text(), "2, 3");

  // The enum value serves as the row index, so the entries of the box must stand in the order of
  // the user levels.
  form->cbUserLevel->setCurrentIndex(ulDJ);
  form->clbGeneralPermissions->item(1)->setCheckState(Qt::Checked);
  form->edStations->clear();
  form->btnOkClick();
  EXPECT_EQ(permissions->GetUserLevel(), ulDJ);
  // Item 1 is the delete permission and item 0 stayed off, so the saved set holds gpDeleteFiles
  // alone.
  EXPECT_EQ(permissions->GetGeneralPermissions(), TDBGeneralPermissions{gpDeleteFiles});
  EXPECT_EQ(permissions->GetStations(), "");
  // An empty list permits every station.
  EXPECT_NO_THROW(permissions->RequireUserLevel("7", ulDJ));
}
