/*
 * Drives the logging configuration page against the logger of a live instance. Each test fills the
 * logger's output list directly or through the page, runs one of the page's actions, and then
 * reads the result from the list, the configuration or an exported file. A modal dialog that an
 * action opens is answered by a callback, which must be handed over before the action is started.
 * The page sits on the instance that the base fixture sets up, so it is created after that
 * fixture's setup and destroyed before its teardown.
 */
#include "ModalAnswer.h"
#include "TLogInterfaceGuiTest.h"

#include "LogInterfaces/GUI/TFileLogInterfaceConfigForm.h"
#include "LogInterfaces/GUI/TLogInterfacesConfigPageForm.h"

#include "GUI/Config/TConfigPageFormClass.h"
#include "GUI/TBaseListTreeView.h"
#include "GUI/TListTreeModel.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Config/TMemIniFile.h"
#include "Classes/Logging/ILogger.h"

#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The page of the configuration tree on the instance's logger, as a user works it.
class LogInterfacesPageGui : public TLogInterfaceGuiTest {
protected:
  void SetUp() override {
    TLogInterfaceGuiTest::SetUp();
    fPage.reset(static_cast<TLogInterfacesConfigPageForm*>(
        TLogInterfacesConfigPageForm::FormClassInfo().CreatePage(nullptr, false, Instance())));
  }
  void TearDown() override {
    fPage.reset();
    TLogInterfaceGuiTest::TearDown();
  }
  Ref<ILogInterfaceList> List() { return fInstance->GetLogger()->GetLogInterfaces(); }
  // Goes straight to the logger's list without the page. The file name line comes first and iMore
  // follows it.
  void AddFile(const QString& iFilename, const QStringList& iMore = {}) {
    List()->Add(Ref<IInterface>(NewOutput("File", QStringList{"Filename=" + iFilename} + iMore)));
  }
  // Reads the live outputs in list order, not the stored configuration, so a result here says
  // nothing about what has been saved.
  QStringList Filenames() {
    QStringList names;
    for (int i = 0; i < List()->GetCount(); ++i)
      names.append(Supports<ISerializable>(List()->GetItem(i))->GetField("Filename").toString());
    return names;
  }
  // Waits for pending messages first, so that the rows of the tree match the list before they are
  // indexed. Selected rows and the current row are set separately: Select({2, 0}, 0) leaves rows 0
  // and 2 selected with row 0 current.
  void Select(std::initializer_list<int> iRows, int iCurrent) {
    ASSERT_TRUE(WaitUntilMessagesIdle());
    TBaseListTreeView& view = *fPage->TreeView();
    view.selectionModel()->clearSelection();
    for (const int row : iRows)
      view.selectionModel()->select(view.Model().index(row, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current row without touching the selection built above.
    view.selectionModel()->setCurrentIndex(view.Model().index(iCurrent, 0), QItemSelectionModel::NoUpdate);
    fPage->alToolbarUpdate();
  }

  std::unique_ptr<TLogInterfacesConfigPageForm> fPage;
};

TEST_F(LogInterfacesPageGui, OffersTheElevenKindsInFactoryOrder) {
  EXPECT_EQ(TLogInterfacesConfigPageForm::GetPath(), "Logging");
  EXPECT_TRUE(TLogInterfacesConfigPageForm::FormClassInfo().IsRuntimeConfigPage());
  QStringList offered;
  for (const QAction* item : fPage->mnuAdd->actions()) offered.append(item->text());
  EXPECT_EQ(offered, (QStringList{"Log file", "System Log File", "XML file", "SQL Database", "HTTP GET",
                                  "HTTP POST", "HTTP POST (multipart/form-data)", "Shoutcast", "Icecast2",
                                  "TuneIn AIR API", "Radioplayer"}));
}

TEST_F(LogInterfacesPageGui, AnOutputAddedThroughItsDialogReachesTheRunningLogger) {
  // The cast to a reference throws if the page opens a dialog of another type, so a wrong form
  // cannot pass unnoticed.
  AnswerNextModal([](QWidget* iDialog) {
    auto& dialog = dynamic_cast<TFileLogInterfaceConfigForm&>(*iDialog);
    dialog.edFilename->setText("/var/log/air.log");
    dialog.edStartFormat->setText("%a - %b");
    ClickButton(iDialog, "OK");
  });
  // Entry 0 is "Log file", the first kind in the menu order checked by the test above.
  fPage->mnuAdd->actions().value(0)->trigger();
  EXPECT_EQ(Filenames(), QStringList{"/var/log/air.log"});
}

TEST_F(LogInterfacesPageGui, SavingPermanentlyRenumbersTheListAndErasesStaleSections) {
  const Ref<IConfiguration> config = fInstance->GetConfig();
  // Sets up three sections around the save: a numbered one beyond the final count, one in the same
  // category without a number, and one with a numbered name in another category. Only the first
  // may disappear.
  config->WriteString("logging", "LogInterface2", "Type", "File");
  config->WriteString("logging", "LogInterface2", "Filename", "/stale.log");
  config->WriteString("logging", "Notes", "Owner", "studio");
  config->WriteString("general", "LogInterface0", "Type", "kept");
  for (const QString name : {"/a.log", "/b.log", "/c.log"}) AddFile(name);
  // Taking out the middle row makes /c.log move from index 2 to 1, so it has to be saved as
  // LogInterface1 and nothing is left for LogInterface2.
  Select({1}, 1);
  AnswerNextModal([](QWidget* iBox) { ClickButton(iBox, "Yes"); });
  fPage->acRemoveExecute();
  ASSERT_EQ(Filenames(), (QStringList{"/a.log", "/c.log"}));

  fPage->SavePermanently();
  EXPECT_EQ(config->ReadString("logging", "LogInterface0", "Type", ""), "File");
  EXPECT_EQ(config->ReadString("logging", "LogInterface0", "Filename", ""), "/a.log");
  EXPECT_EQ(config->ReadString("logging", "LogInterface1", "Filename", ""), "/c.log");
  EXPECT_FALSE(config->GetSections("logging")->Contains("LogInterface2"));
  EXPECT_EQ(config->ReadString("logging", "Notes", "Owner", ""), "studio");
  EXPECT_EQ(config->ReadString("general", "LogInterface0", "Type", ""), "kept");
}

TEST_F(LogInterfacesPageGui, ExportedOutputsImportAsTheSame) {
  // The first output gets several extra settings, so that the comparison of stored lines at the
  // end covers more than the file name.
  AddFile("/a.log", {"StartFormat=%a", "Regions=0, 2", "Options=-", "Enabled=off"});
  for (const QString name : {"/b.log", "/c.log"}) AddFile(name);
  // Rows are picked in the order 2, 0, while the imported copies are expected as /a.log, /c.log:
  // export follows the list, not the order of selection.
  Select({2, 0}, 0);
  const QString file = TempPath("outputs.ini");
  AnswerNextModal([file](QWidget* iDialog) {
    auto* dialog = static_cast<QFileDialog*>(iDialog);
    dialog->selectFile(file);
    // QFileDialog declares accept as protected, so it is invoked by name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  fPage->acExportExecute();
  const TMemIniFile exported(file);
  // Sections are numbered from 0 within the export; the exported rows 0 and 2 become LogInterface0
  // and LogInterface1.
  EXPECT_EQ(exported.SectionNames(), (QStringList{"LogInterface0", "LogInterface1"}));

  fPage->ImportFile(file);
  // In list order.
  EXPECT_EQ(Filenames(), (QStringList{"/a.log", "/b.log", "/c.log", "/a.log", "/c.log"}));
  // Import appends to the three existing outputs, so index 3 holds the copy of index 0.
  EXPECT_EQ(ConfigLines(List()->GetItem(3)), ConfigLines(List()->GetItem(0)));
}

}  // namespace
