/*
 * Tests the dialog that edits the import settings, from finding it to saving. A test fills
 * fSettings, Open builds the form on it, the boxes are changed, and btnOkClick writes them back
 * while btnCancelClick leaves the settings alone. The form works on the settings and the library
 * held by the fixture, so both have to outlive it. fStorageIDs translates names to IDs, because
 * the settings store a storage by its ID and the box shows its name.
 */
#include "TDBLibraryGuiTest.h"

#include "DB/GUI/Config/TDBImportSettingsConfigForm.h"
#include "DB/TDBImportSettings.h"
#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/IConfigForm.h"

#include "Classes/Base/Exception.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The import settings dialog on the library's storages "Main", "Archive" and a URL storage "Web".
class DBImportSettingsFormGui : public TDBLibraryGuiTest {
protected:
  void SetUp() override {
    TDBLibraryGuiTest::SetUp();
    const Ref<IPersistentObject> web = CreatePersistentObject();
    web->SetString("Name", "Web");
    web->SetString("Description", {});
    web->SetString("DefaultLocation", "http://127.0.0.1:1/files/");
    fLibrary->ProcessRequest("POST", "/storages", {}, web, {});
    // Reconnecting makes the connection read the storages anew, so that GetStorages includes the
    // one just posted.
    fLibrary->SetActive(false);
    fLibrary->SetActiveSync();
    const Ref<IStrings> storages = fLibrary->GetStorages();
    // The list holds the ID as name and the storage's name as value, so the two are swapped for
    // the lookup.
    for (int i = 0; i < storages->GetCount(); ++i) fStorageIDs[storages->GetValueFromIndex(i)] = storages->GetName(i);
    fSettings = MakeRef<TDBImportSettings>(fInstance);
  }
  void TearDown() override {
    // The form goes first, as it was built on the settings and the library that are given up after
    // it.
    fForm.reset();
    fSettings = {};
    TDBLibraryGuiTest::TearDown();
  }
  void Open() {
    // The cast relies on this class info creating this very type. The new form is built before
    // reset deletes the old one, so a second Open in a test replaces the form.
    fForm.reset(static_cast<TDBImportSettingsConfigForm*>(TDBImportSettingsConfigForm::FormClassInfo().CreateDialog(
        nullptr, static_cast<IDBConnection*>(fLibrary.Get()), Ref<IInterface>(fSettings), fInstance)));
  }

  QHash<QString, QString> fStorageIDs;
  Ref<TDBImportSettings> fSettings;
  std::unique_ptr<TDBImportSettingsConfigForm> fForm;
};

// The settings object alone must lead to the adapter of a dialog, and a level above 0 means that
// the adapter accepts it.
TEST_F(DBImportSettingsFormGui, IsTheDialogOfImportSettings) {
  const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, Ref<IInterface>(fSettings));
  ASSERT_TRUE(adapter);
  EXPECT_GT(adapter->SupportsObject(Ref<IInterface>(fSettings)), 0);
}

// Which storage the dialog opens with and what it saves; "..." only for a local folder.
TEST_F(DBImportSettingsFormGui, TheStorageOpensAsStoredOrAsTheFirst) {
  struct TCase {
    QString Stored;
    QString Shown;
    bool Browse;
  };
  const TCase cases[] = {
      {fStorageIDs["Archive"], "Archive", true},
      {"999", "Main", true},
      {"", "Main", true},
      {fStorageIDs["Web"], "Web", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Stored.toStdString());
    fSettings->SetStorage(c.Stored);
    fSettings->SetImportTasks({fitTMD, fitLoudness});
    fSettings->SetStorageSubfolder("typed\\%y");
    Open();
    EXPECT_EQ(fForm->cbStorage->currentText(), c.Shown);
    EXPECT_EQ(fForm->btnStorageSubfolder->isEnabled(), c.Browse);
    EXPECT_TRUE(fForm->clbImportTasks->isHidden());
    fForm->btnOkClick();
    // OK writes the ID of the storage shown, not the one stored before: with "999", which matches
    // no storage, the box shows Main and Main's ID is saved.
    EXPECT_EQ(fSettings->GetStorage(), fStorageIDs[c.Shown]);
    EXPECT_EQ(fSettings->GetStorageSubfolder(), "typed\\%y");
    // The task list is hidden in this dialog, so saving must leave the tasks as they were.
    EXPECT_EQ(fSettings->GetImportTasks(), TFileImportTasks({fitTMD, fitLoudness}));
  }
}

TEST_F(DBImportSettingsFormGui, BoundFieldsAreSavedAndCancelKeepsThem) {
  fSettings->SetOverwritePolicy(opSkip);
  Open();
  EXPECT_EQ(fForm->cbOverwritePolicy->currentIndex(), int(opSkip));
  fForm->cbOverwritePolicy->setCurrentIndex(int(opReplace));
  fForm->cbTranscodeCondition->setCurrentIndex(int(tcAlways));
  fForm->cbItemType->setCurrentIndex(int(pitJingle));
  fForm->btnCancelClick();
  EXPECT_EQ(fSettings->GetOverwritePolicy(), opSkip);
  Open();
  fForm->cbOverwritePolicy->setCurrentIndex(int(opReplace));
  fForm->cbTranscodeCondition->setCurrentIndex(int(tcAlways));
  fForm->cbItemType->setCurrentIndex(int(pitJingle));
  fForm->btnOkClick();
  EXPECT_EQ(fSettings->GetOverwritePolicy(), opReplace);
  EXPECT_EQ(fSettings->GetTranscodeCondition(), tcAlways);
  EXPECT_EQ(fSettings->GetItemType(), pitJingle);
}

// A folder chosen with "..." gives the subfolder below the storage; one outside it is refused.
TEST_F(DBImportSettingsFormGui, OnlyAFolderInsideTheStorageIsASubfolder) {
  fSettings->SetStorage(fStorageIDs["Main"]);
  Open();
  const QString main = TempPath("Main");
  EXPECT_EQ(fForm->SubfolderOf(main + "/Rock/2024"), "Rock/2024");
  EXPECT_EQ(fForm->SubfolderOf(main), "");
  // Main2 begins with the same letters as Main, so comparing the start of the path is not enough;
  // the last entry is the folder above Main.
  for (const QString& outside : {TempPath("Archive"), TempPath("Main2"), TempPath()}) {
    SCOPED_TRACE(outside.toStdString());
    try {
      fForm->SubfolderOf(outside);
      ADD_FAILURE() << "accepted";
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), QStringLiteral("The folder %1 is not inside the storage %2.").arg(outside, main));
    }
  }
}

}  // namespace
