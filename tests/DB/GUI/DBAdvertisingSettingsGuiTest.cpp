/*
 * Tests the dialog for a station's advertising blocks. Edits and imports change a configuration
 * held by the dialog, which reaches the library with OK, while an export writes the dialog's
 * current state to a file. Config().Block counts from 1 and the list's rows from 0, so row 1 shows
 * Block(2).
 */
#include "TDBLibraryGuiTest.h"

#include "DB/GUI/TDBAdvertisingSettingsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

// The station's advertising settings on the library.
class DBAdvertisingSettingsGui : public TDBLibraryGuiTest {
protected:
  // Empty as long as nothing has been saved for the station, which the tests use to show that a
  // change stayed in the dialog.
  QString Stored() { return fLibrary->GetStationConfigValue("AdvertisingConfig", {}); }
};

TEST_F(DBAdvertisingSettingsGui, FourDefaultBlocksGrowAndShrinkAndAreStoredByOK) {
  TDBAdvertisingSettingsForm form(nullptr, fInstance, fLibrary);
  ASSERT_EQ(form.vstBlocks->count(), 4);
  EXPECT_EQ(form.vstBlocks->item(0)->text(), "Block 1: \nInternal");
  form.vstBlocks->setCurrentRow(2);
  // The block has no name of its own, so the placeholder shows the one derived from its number:
  // row 2 is block 3.
  EXPECT_EQ(form.edBlockName->placeholderText(), "Block 3");
  EXPECT_EQ(form.edBlockContainerTitle->placeholderText(), "Block 3");
  EXPECT_TRUE(form.edBlockName->isEnabled());
  EXPECT_FALSE(form.btnConfigureSource->isEnabled());

  form.udBlockCount->setValue(6);
  ASSERT_EQ(form.vstBlocks->count(), 6);
  // Added blocks get their own number as import number.
  EXPECT_EQ(form.Config().Block(5).ImportBlockNumber, 5);
  EXPECT_EQ(form.Config().Block(6).ImportBlockNumber, 6);
  // This also removes block 3, which has the focus at this point.
  form.udBlockCount->setValue(2);
  EXPECT_EQ(form.Config().GetBlockCount(), 2);
  EXPECT_EQ(form.vstBlocks->count(), 2);

  // Editing writes into the focused block; letters in the alias keep its number; an import source
  // can be configured.
  form.vstBlocks->setCurrentRow(1);
  form.edBlockName->setText("Morning");
  // The index in the box is the source number that is stored.
  form.cbBlockSource->setCurrentIndex(3);
  form.edBlockAliasNumber->setText("7");
  form.edBlockAliasNumber->setText("x7");
  EXPECT_EQ(form.Config().Block(2).Name, "Morning");
  EXPECT_EQ(form.Config().Block(2).Source, 3);
  EXPECT_EQ(form.Config().Block(2).ImportBlockNumber, 7);
  EXPECT_EQ(form.vstBlocks->item(1)->text(), "Block 2: Morning\nSource 3");
  // An empty container title falls back to the block's name, now that it has one.
  EXPECT_EQ(form.edBlockContainerTitle->placeholderText(), "Morning");
  EXPECT_TRUE(form.btnConfigureSource->isEnabled());
  EXPECT_TRUE(Stored().isEmpty());

  form.accept();
  // Parses the stored text anew, so the check covers writing and reading.
  TDBAdvertisingConfig stored(fInstance, Stored());
  ASSERT_EQ(stored.GetBlockCount(), 2);
  EXPECT_EQ(stored.Block(2).Name, "Morning");
  EXPECT_EQ(stored.Block(2).Source, 3);
}

TEST_F(DBAdvertisingSettingsGui, AnImportChangesTheDialogOnlyAndBelowAdminOnlyExportIsOpen) {
  const QString file = TempPath("ads.json");
  {
    TDBAdvertisingSettingsForm form(nullptr, fInstance, fLibrary);
    form.udBlockCount->setValue(3);
    // The three blocks were not saved before, so the file can only have them from the dialog.
    form.ExportToFile(file);
  }
  {
    TDBAdvertisingSettingsForm form(nullptr, fInstance, fLibrary);
    form.ImportFromFile(file);
    EXPECT_EQ(form.vstBlocks->count(), 3);
    // Closes the dialog without saving; the object lives on and can still import.
    form.reject();
    // Not JSON: an error, the dialog as it was.
    WriteTempFile("bad.json", "{bad");
    EXPECT_THROW(form.ImportFromFile(TempPath("bad.json")), std::exception);
    EXPECT_EQ(form.vstBlocks->count(), 3);
  }
  EXPECT_TRUE(Stored().isEmpty());

  const Ref<TDBConnectionLite> dj = MakeRef<TDBConnectionLite>(fInstance);
  dj->SetFilename(fLibraryFile);
  dj->SetDatabaseID(fLibrary->GetDatabaseID());
  // The limit is the manager level, whatever the variable is called.
  dj->SetLimitUserLevel(ulManager);
  dj->SetActiveSync();
  {
    TDBAdvertisingSettingsForm form(nullptr, fInstance, dj);
    form.vstBlocks->setCurrentRow(0);
    EXPECT_EQ(form.vstBlocks->currentRow(), 0);
    EXPECT_FALSE(form.edBlockName->isEnabled());
    EXPECT_FALSE(form.udBlockCount->isEnabled());
    EXPECT_FALSE(form.btnOK->isEnabled());
    EXPECT_FALSE(form.btnApply->isEnabled());
    EXPECT_FALSE(form.btnImport->isEnabled());
    EXPECT_TRUE(form.btnExport->isEnabled());
  }
  // Ends this login before the fixture removes what it shares with fLibrary.
  dj->SetActive(false);
}
