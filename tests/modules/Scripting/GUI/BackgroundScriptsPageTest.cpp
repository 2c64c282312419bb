/*
 * Drives the configuration page for background scripts through its real dialogs. Adding an entry
 * opens a file dialog and, once a file is accepted, the entry's own dialog; the tests then look at
 * the module's script list and at the saved configuration. Because the dialogs are modal, each
 * answer has to be registered before the call that opens the dialog.
 */
#include "ModalAnswer.h"

#include "modules/Scripting/GUI/TNotificationScriptConfigForm.h"
#include "modules/Scripting/GUI/TNotificationScriptsConfigPageForm.h"
#include "modules/Scripting/GUI/TScriptingModule.h"
#include "modules/Scripting/TNotificationScript.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/Scripting/INotificationScriptList.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>

#include <memory>

namespace {

// The page of the configuration utility on the scripting module's list, as a user works it.
class BackgroundScriptsPageGui : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    // Created before the instance, so the directory is there from its start.
    QDir().mkpath(TempPath("config"));
    CreateInstance({&TScriptingModule::ClassInfo()})->Initialize();
    // Built without a parent widget, so fPage is the sole owner and has to delete it.
    fPage.reset(TNotificationScriptsConfigPageForm::FormClassInfo().CreatePage(nullptr, false, fInstance));
  }
  void TearDown() override {
    // The page was built on the instance, so it goes before the base class tears that down.
    fPage.reset();
    TInstanceTest::TearDown();
  }
  TNotificationScriptsConfigPageForm& Page() {
    // Casting to a reference throws std::bad_cast if the page is of another class, which fails the
    // test at once.
    return dynamic_cast<TNotificationScriptsConfigPageForm&>(*fPage);
  }
  Ref<INotificationScriptList> List() {
    return GetModule<IScriptingModule>(Ref<IInstanceData>(fInstance), true)->GetNotificationScripts();
  }
  // Answers the file dialog with iFile (empty: cancels it), then, when a file was chosen, the
  // entry's dialog by iAnswer.
  void AddAnswering(const QString& iFile, std::function<void(TNotificationScriptConfigForm&)> iAnswer) {
    // Both arguments are captured by value, so the handler does not depend on how long the
    // caller's objects live.
    AnswerNextModal([iFile, iAnswer](QWidget* iDialog) {
      auto* files = qobject_cast<QFileDialog*>(iDialog);
      // Inside the lambda a failed ASSERT leaves only the lambda; the test body carries on.
      ASSERT_TRUE(files);
      EXPECT_EQ(files->nameFilters().value(0), "Trevalon Script files (*.trs)");
      if (iFile.isEmpty()) {
        // Returns before the second answer is registered, so none is left waiting for a dialog
        // that will not open.
        files->reject();
        return;
      }
      // Registered before the file dialog is accepted, because accepting lets AddItem go on to the
      // entry's dialog.
      AnswerNextModal(
          [iAnswer](QWidget* iForm) { iAnswer(dynamic_cast<TNotificationScriptConfigForm&>(*iForm)); });
      // Typed into the file name box, as a user would.
      files->findChild<QLineEdit*>("fileNameEdit")->setText(iFile);
      // QFileDialog declares accept as protected; through QDialog it is public, and the virtual
      // call still reaches the override.
      static_cast<QDialog*>(files)->accept();
    });
    Page().AddItem(MakeRef<TNotificationScript>(Ref<IInstanceData>(fInstance)));
  }

  std::unique_ptr<TBaseConfigPageForm> fPage;
};

TEST_F(BackgroundScriptsPageGui, AnEntryIsAddedWithTheChosenFileAndSavedAsANumberedSection) {
  EXPECT_EQ(TNotificationScriptsConfigPageForm::GetPath(), "Background Scripts");
  const QString file = WriteTempFile("scripts/onair.trs", "procedure OnLoad; begin end;\n");
  // Copied out of the handler, as the form is only valid while its dialog is being answered.
  QString shownFile;
  AddAnswering(file, [&](TNotificationScriptConfigForm& iForm) {
    shownFile = iForm.edFilename->text();
    ASSERT_EQ(iForm.clbOptions->count(), 1);
    EXPECT_EQ(iForm.clbOptions->item(0)->text(), "Automatically reload when changed on disk");
    EXPECT_EQ(iForm.clbOptions->item(0)->checkState(), Qt::Checked);
    iForm.clbOptions->item(0)->setCheckState(Qt::Unchecked);
    ClickButton(&iForm, "OK");
  });
  EXPECT_EQ(shownFile, file);
  ASSERT_EQ(List()->GetCount(), 1);
  const Ref<INotificationScript> entry = Supports<INotificationScript>(List()->GetListItem(0));
  EXPECT_EQ(entry->GetFilename(), file);
  // The only option was ticked by default and then cleared in the dialog, so an empty set shows
  // that the change arrived.
  EXPECT_TRUE(entry->GetOptions().IsEmpty());

  Page().SavePermanently();
  const Ref<IConfiguration> config = fInstance->GetConfig();
  // Sections are numbered from 0, so the single entry is found under NotificationScript0.
  EXPECT_EQ(config->ReadString("scripting", "NotificationScript0", "Type", ""), "NotificationScript");
  EXPECT_EQ(config->ReadString("scripting", "NotificationScript0", "Filename", ""), file);
}

TEST_F(BackgroundScriptsPageGui, CancellingTheFileDialogAddsNothing) {
  // The empty function is harmless here, since the cancel path does not reach the code that calls
  // it.
  AddAnswering(QString(), {});
  EXPECT_EQ(List()->GetCount(), 0);
}

}  // namespace
