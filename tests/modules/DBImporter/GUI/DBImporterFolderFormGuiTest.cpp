/*
 * Drives the dialog of one watched folder and the page that lists such folders through their real
 * widgets. The first three tests open the folder dialog on a fresh folder object without running
 * it modally, call its OK or Cancel handler, and read the folder object back. The last test goes
 * through the importer window's page, where the directory chooser and the folder dialog do run
 * modally. An answer to a modal dialog is registered before the call that opens it, because that
 * call returns only after the dialog has closed.
 */
#include "DBImporterTestWindow.h"
#include "ModalAnswer.h"

#include "modules/DBImporter/GUI/TDBImporterFolderConfigForm.h"
#include "modules/DBImporter/GUI/TEditDBImporterFoldersForm.h"
#include "modules/DBImporter/IDBImporterFolder.h"
#include "modules/DBImporter/TDBImporterFolder.h"
#include "modules/DBImporter/TDBImporterFolderList.h"

#include "DB/GUI/Config/TDBImportSettingsConfigForm.h"
#include "DB/IDBImportSettings.h"
#include "GUI/TBaseListTreeView.h"
#include "Classes/Instance/IDBConnection.h"

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DBImporterFolderFormGui : public DBImporterTestWindow {
protected:
  // The downcast is unchecked and holds because FormClassInfo() belongs to this very form class.
  // With no parent widget, the returned pointer is the dialog's only owner.
  std::unique_ptr<TDBImporterFolderConfigForm> OpenDialog(const Ref<IDBImporterFolder>& iFolder) {
    IDBConnection* database = fDatabase.Get();
    return std::unique_ptr<TDBImporterFolderConfigForm>(static_cast<TDBImporterFolderConfigForm*>(
        TDBImporterFolderConfigForm::FormClassInfo().CreateDialog(nullptr, database, Ref<IInterface>(iFolder),
                                                                  fInstance)));
  }
  Ref<IDBImporterFolder> NewFolder() { return MakeRef<TDBImporterFolder>(fInstance); }
};

// The database folder a watched folder stores into: a library folder, "unsorted", or one the
// library no longer lists, which stays unless another is picked.
TEST_F(DBImporterFolderFormGui, TheStoredDatabaseFolderIsSelectedAndKept) {
  // CreateFolder gives the ID, which is what a watched folder stores; the combo box shows the name
  // instead.
  const QString rock = fDatabase->CreateFolder("Rock", {});
  struct TCase {
    QString Stored;
    QString Shown;
    // Picked before OK (empty: none).
    QString Picked;
    QString Saved;
  };
  // In the third row no folder has the ID 999, so the box shows "999 (not available)", nothing is
  // picked, and OK must write "999" back unchanged. The fourth row starts the same way but picks
  // Rock, whose ID then replaces "999".
  const TCase cases[] = {
      {rock, "Rock", {}, rock},
      {"unsorted", "Unsorted", {}, "unsorted"},
      {"999", "999 (not available)", {}, "999"},
      {"999", "999 (not available)", rock, rock},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE((test.Stored + " " + test.Picked).toStdString());
    const Ref<IDBImporterFolder> folder = NewFolder();
    folder->SetDBFolder(test.Stored);
    const std::unique_ptr<TDBImporterFolderConfigForm> form = OpenDialog(folder);
    // Entries may carry leading blanks: trimmed() drops them here, and MatchEndsWith finds
    // "Unsorted" behind them below.
    EXPECT_EQ(form->cbDBFolder->currentText().trimmed(), test.Shown);
    EXPECT_EQ(form->cbDBFolder->findText("Unsorted", Qt::MatchEndsWith) >= 0, true);
    // The entry is looked up by the ID kept as its item data, not by its text.
    if (!test.Picked.isEmpty()) form->cbDBFolder->setCurrentIndex(form->cbDBFolder->findData(test.Picked));
    form->btnOkClick();
    EXPECT_EQ(folder->GetDBFolder(), test.Saved);
  }
}

// "Edit..." follows "Override import settings"; it edits a copy that the folder takes over only
// when both dialogs are confirmed.
TEST_F(DBImporterFolderFormGui, EditWorksOnACopyThatOnlyOKTakesOver) {
  // Inner is the button pressed in the settings dialog, OuterOK tells whether the folder dialog is
  // confirmed, and Subfolder is what the folder must hold at the end.
  struct TCase {
    const char* Name;
    const char* Inner;
    bool OuterOK;
    const char* Subfolder;
  };
  const TCase cases[] = {
      {"edit cancelled", "Cancel", true, ""},
      {"edit confirmed", "OK", true, "%A"},
      {"folder dialog cancelled", "OK", false, ""},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    const Ref<IDBImporterFolder> folder = NewFolder();
    const std::unique_ptr<TDBImporterFolderConfigForm> form = OpenDialog(folder);
    EXPECT_FALSE(form->cbOverride->isChecked());
    EXPECT_FALSE(form->btnEditSettings->isEnabled());
    form->cbOverride->setChecked(true);
    ASSERT_TRUE(form->btnEditSettings->isEnabled());
    // Stays false when no dialog comes up or when it is of another type, so the check after the
    // click covers both.
    bool edited = false;
    AnswerNextModal([&](QWidget* iDialog) {
      auto* settings = dynamic_cast<TDBImportSettingsConfigForm*>(iDialog);
      edited = settings != nullptr;
      // An unexpected dialog is rejected so that click() can return and the test fails on its
      // check instead of hanging in the modal loop.
      if (!settings) {
        static_cast<QDialog*>(iDialog)->reject();
        return;
      }
      settings->edStorageSubfolder->setText("%A");
      ClickButton(iDialog, test.Inner);
    });
    form->btnEditSettings->click();
    EXPECT_TRUE(edited);
    // Even a confirmed edit must not reach the folder yet: in "edit confirmed" the subfolder is
    // still empty here and becomes "%A" only after btnOkClick().
    EXPECT_EQ(folder->GetImportSettings()->GetStorageSubfolder(), "");
    if (test.OuterOK)
      form->btnOkClick();
    else
      form->btnCancelClick();
    EXPECT_EQ(folder->GetImportSettings()->GetStorageSubfolder(), test.Subfolder);
    // The override flag depends on the outer button alone: "edit cancelled" keeps the subfolder
    // empty but still saves the override.
    EXPECT_EQ(folder->GetImportSettingsOverride(), test.OuterOK);
  }
}

// The import tasks are ticked as stored and saved as ticked; the path is the field's.
TEST_F(DBImporterFolderFormGui, PathAndImportTasksAreSaved) {
  const Ref<IDBImporterFolder> folder = NewFolder();
  folder->SetImportTasks({fitDuration});
  const std::unique_ptr<TDBImporterFolderConfigForm> form = OpenDialog(folder);
  // One stored task must give exactly one tick, whatever its position in the list.
  int ticked = 0;
  for (int i = 0; i < form->clbImportTasks->count(); ++i)
    ticked += form->clbImportTasks->item(i)->checkState() == Qt::Checked ? 1 : 0;
  EXPECT_EQ(ticked, 1);
  for (int i = 0; i < form->clbImportTasks->count(); ++i) form->clbImportTasks->item(i)->setCheckState(Qt::Unchecked);
  form->edFolder->setText(fWatched);
  form->btnOkClick();
  // The folder started with fitDuration, so an empty set shows that OK replaces the stored tasks
  // and does not merge them.
  EXPECT_EQ(folder->GetImportTasks(), TFileImportTasks{});
  EXPECT_EQ(folder->GetFolder(), fWatched);
}

// "Add" asks for the directory first: cancelled, nothing is added; chosen, the folder's dialog
// follows and the confirmed folder joins the list, shown under "Folder".
TEST_F(DBImporterFolderFormGui, AddAsksForTheDirectoryFirst) {
  TDBImporterMainForm& form = OpenForm();
  TEditDBImporterFoldersForm& page = *form.fFoldersPage;
  EXPECT_EQ(page.TreeView()->model()->headerData(0, Qt::Horizontal).toString(), "Folder");
  AnswerNextModal([](QWidget* iDialog) { static_cast<QDialog*>(iDialog)->reject(); });
  page.acAddExecute();
  EXPECT_EQ(form.Folders()->GetCount(), 0);

  QString title;
  AnswerNextModal([&](QWidget* iDialog) {
    auto* dialog = qobject_cast<QFileDialog*>(iDialog);
    ASSERT_NE(dialog, nullptr);
    title = dialog->windowTitle();
    // Registered inside the first answer, before accept(), because the folder dialog follows as
    // soon as the chooser is closed.
    AnswerNextModal([](QWidget* iFolderDialog) { ClickButton(iFolderDialog, "OK"); });
    dialog->selectFile(fWatched);
    // QFileDialog declares accept() protected; through the QDialog base the virtual call is
    // allowed and still runs the file dialog's own version.
    static_cast<QDialog*>(dialog)->accept();
  });
  page.acAddExecute();
  EXPECT_EQ(title, "Select directory");
  ASSERT_EQ(form.Folders()->GetCount(), 1);
  EXPECT_EQ(QDir::cleanPath(form.Folders()->GetFolder(0)->GetFolder()), fWatched);
  // The row is awaited while events are served, as the view need not be filled yet when
  // acAddExecute() returns.
  ASSERT_TRUE(WaitFor([&] { return page.TreeView()->model()->rowCount() == 1; }));
  EXPECT_EQ(page.TreeView()->model()->index(0, 0).data().toString(), form.Folders()->GetFolder(0)->GetFolder());
}

}  // namespace
