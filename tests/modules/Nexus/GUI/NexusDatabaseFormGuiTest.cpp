/*
 * Drives the configuration dialog of a Nexus database as a user would and checks what ends up in
 * the database object. The tests make their databases on the fixture's instance, open the dialog
 * through Configure, work its widgets in a callback and read the database's getters after the
 * dialog has closed. The dialogs are modal, so the answer to one has to be queued with
 * AnswerNextModal before the call that opens it. A second dialog opened from the first is answered
 * the same way, from inside the callback.
 */
#include "ModalAnswer.h"
#include "NexusGuiTest.h"

#include "modules/CoreGUI/TPlaylistImportSettingsConfigForm.h"
#include "modules/Nexus/Database/INexusDatabase.h"
#include "modules/Nexus/INexusBackendSettings.h"
#include "modules/Nexus/GUI/TNexusBackendGroup.h"
#include "modules/Nexus/GUI/TNexusDatabaseConfigForm.h"

#include "GUI/Config/ConfigFormTools.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Instance/IFactory.h"
#include "Playlist/IPlaylistImportSettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

class NexusDatabaseFormGui : public TNexusGuiTest {
protected:
  Ref<INexusDatabase> NewDatabase(const QString& iStation) {
    const auto database =
        Supports<INexusDatabase>(fInstance->GetFactory()->CreateObjectByClassID(IDatabase::IID, "MusicMasterNexus"));
    database->SetNexusURL(fServer.URL());
    database->SetNexusStation(iStation);
    return database;
  }

  // Opens the database's dialog as the database list does; iWork works it, then iButton closes it.
  bool Configure(const Ref<INexusDatabase>& iDatabase, const std::function<void(TNexusDatabaseConfigForm&)>& iWork,
                 const QString& iButton = "OK") {
    bool found = false;
    // Queued first, because the call below returns only after the dialog has closed; the locals
    // captured by reference are still alive when this runs. For a form of another class the work
    // is skipped but the button is clicked all the same, so the test fails on "found" instead of
    // waiting for an answer.
    AnswerNextModal([&](QWidget* iDialog) {
      auto* form = dynamic_cast<TNexusDatabaseConfigForm*>(iDialog);
      found = form != nullptr;
      if (form) iWork(*form);
      ClickButton(iDialog, iButton);
    });
    const bool confirmed = ConfigureObjectByAdapter(fInstance, Ref<IInterface>(iDatabase), nullptr);
    EXPECT_TRUE(found) << "the database has a dialog of another class";
    return confirmed;
  }
};

TEST_F(NexusDatabaseFormGui, TheSettingsGoThroughTheDatabase) {
  AddServer("ROCK");
  // Becomes row 1 of the server selection, which the callback picks, so its URL and station are
  // what the database must hold afterwards.
  AddServer("POP", true, "http://127.0.0.1:9/");
  const Ref<INexusDatabase> database = NewDatabase("ROCK");
  Configure(database, [&](TNexusDatabaseConfigForm& ioForm) {
    EXPECT_EQ(ioForm.pcMain->tabText(0), "General");
    EXPECT_EQ(ioForm.pcMain->tabText(3), "Colors");
    EXPECT_EQ(ioForm.pcMain->tabText(4), "Advanced");
    EXPECT_EQ(ioForm.gbBackend->edBackend->text(), fServer.URL() + " - ROCK");
    EXPECT_EQ(ioForm.edVersionAttribute->text(), "transition");
    EXPECT_EQ(ioForm.edMetadataDatabaseID->text(), "$SONGID");
    EXPECT_EQ(ioForm.cbMetadataSource->currentText(), "MusicMaster (read/write)");
    // Ends the callback when the count is wrong, since item(0) is dereferenced next.
    ASSERT_EQ(ioForm.clbOptions->count(), 1);
    EXPECT_EQ(ioForm.clbOptions->item(0)->text(), "Reconciliation (report song start/stop)");
    ASSERT_EQ(ioForm.lvRegionSuffixes->rowCount(), 255);
    EXPECT_EQ(ioForm.lvRegionSuffixes->item(254, 0)->text(), "255");

    AnswerNextModal([](QWidget* iSelect) {
      iSelect->findChild<QListWidget*>()->setCurrentRow(1);
      ClickButton(iSelect, "OK");
    });
    ioForm.gbBackend->btnSelect->click();
    ioForm.clbOptions->item(0)->setCheckState(Qt::Checked);
    // The enum value doubles as the index of the entry in the combo box.
    ioForm.cbMetadataSource->setCurrentIndex(nmsDatabaseExternalID);
    ioForm.edAdvertisingLogNotePrefix->setText("Ads");
    // A row is the region's number less one: row 2 is read back as suffixes[3] and row 254 as
    // suffixes[255], while the untouched row 0 leaves suffixes[1] empty.
    ioForm.lvRegionSuffixes->item(2, 1)->setText("_north");
    ioForm.lvRegionSuffixes->item(254, 1)->setText("_last");
    // The blank line must not become an entry: two colors are counted below.
    ioForm.mmColors->setPlainText("Red=#FF0000\n\nBlue=#0000FF\n");
  });
  EXPECT_EQ(database->GetNexusURL(), "http://127.0.0.1:9/");
  EXPECT_EQ(database->GetNexusStation(), "POP");
  EXPECT_EQ(database->GetOptions(), TNexusOptions{noReconciliation});
  EXPECT_EQ(database->GetMetadataSource(), nmsDatabaseExternalID);
  EXPECT_EQ(database->GetAdvertisingLogNotePrefix(), "Ads");
  const TRegionStringArray suffixes = database->GetRegionSuffixes();
  EXPECT_EQ(suffixes[3], "_north");
  EXPECT_EQ(suffixes[255], "_last");
  EXPECT_EQ(suffixes[1], "");
  const Ref<IStrings> colors = database->GetColors();
  ASSERT_EQ(colors->GetCount(), 2);
  EXPECT_EQ(colors->GetValue("Red"), "#FF0000");
  EXPECT_EQ(colors->GetValue("Blue"), "#0000FF");
}

// The other database: "(First active connection)" stores no ID, another one its unique ID, and one
// no longer configured stays until another entry is chosen.
TEST_F(NexusDatabaseFormGui, TheOtherDatabaseIsStoredByItsUniqueID) {
  const Ref<INexusDatabase> database = NewDatabase("ROCK");
  const Ref<INexusDatabase> other = NewDatabase("POP");
  fInstance->GetDatabases()->Add(Ref<IDatabase>(database));
  fInstance->GetDatabases()->Add(Ref<IDatabase>(other));
  database->SetMetadataDatabase("Gone:1");
  struct TChoice {
    int Entry;
    QString Stored;
  };
  // The rounds share one database and build on each other: -1 touches nothing and keeps "Gone:1",
  // 1 picks the other database, 0 goes back to the first active connection.
  for (const TChoice& choice : {TChoice{-1, "Gone:1"}, TChoice{1, other->GetUniqueID()}, TChoice{0, ""}}) {
    // Read before the dialog opens, as the entry for the missing database is expected only while
    // its ID is still stored, which is in the first two rounds.
    const bool gone = database->GetMetadataDatabase() == "Gone:1";
    Configure(database, [&](TNexusDatabaseConfigForm& ioForm) {
      QStringList entries;
      for (int i = 0; i < ioForm.cbMetadataDatabase->count(); ++i) entries << ioForm.cbMetadataDatabase->itemText(i);
      // Not the dialog's own database.
      QStringList expected{"(First active connection)", other->GetCaption()};
      if (gone) expected << "Gone:1 (not available)";
      EXPECT_EQ(entries, expected);
      if (choice.Entry >= 0) ioForm.cbMetadataDatabase->setCurrentIndex(choice.Entry);
    });
    EXPECT_EQ(database->GetMetadataDatabase(), choice.Stored) << choice.Entry;
  }
}

// "Import source:" edits a copy: the advertising import changes with the database dialog's OK only.
TEST_F(NexusDatabaseFormGui, TheAdvertisingImportIsEditedOnACopy) {
  const Ref<INexusDatabase> database = NewDatabase("ROCK");
  // Cancel has to come first: after the OK round the database holds the folder, and the check for
  // an empty one inside the callback would fail.
  for (const QString& button : {QString("Cancel"), QString("OK")}) {
    Configure(
        database,
        [&](TNexusDatabaseConfigForm& ioForm) {
          AnswerNextModal([&](QWidget* iDialog) {
            auto* form = dynamic_cast<TPlaylistImportSettingsConfigForm*>(iDialog);
            ASSERT_NE(form, nullptr) << iDialog->metaObject()->className();
            EXPECT_EQ(form->windowTitle(), "Configure Playlist Import");
            form->edSourceFolder->setText(TempPath("ads"));
            ClickButton(iDialog, "OK");
          });
          ioForm.btnAdImport->click();
          EXPECT_EQ(ioForm.edAdImport->text(), TempPath("ads"));
          EXPECT_EQ(database->GetAdImportSettings()->GetSourceFolder(), "");
        },
        button);
    EXPECT_EQ(database->GetAdImportSettings()->GetSourceFolder(), button == "OK" ? TempPath("ads") : QString())
        << button.toStdString();
  }
}

}  // namespace
