/*
 * Opens the configuration dialog of a script database, edits or cancels inside it and checks what
 * reaches the database object. Configure registers a handler and then opens the dialog, so the
 * test's work runs while that dialog is open, and OK ends it. Checks made after Configure returns
 * therefore see the values the dialog has stored.
 */
#include "ModalAnswer.h"

#include "modules/Scripting/GUI/TScriptDatabaseConfigForm.h"
#include "modules/Scripting/GUI/TScriptingModule.h"
#include "modules/Scripting/TScriptDatabase.h"

#include "GUI/Config/ConfigFormTools.h"

#include "Classes/Instance/TInstanceTest.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

class ScriptDatabaseFormGui : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance({&TScriptingModule::ClassInfo()})->Initialize();
    fDatabase = MakeRef<TScriptDatabase>(fInstance);
    // The starting name that both tests expect to find in the dialog.
    fDatabase->SetFilename(TempPath("library.trs"));
  }
  void TearDown() override {
    // Lets go of the database before the base class tears down the instance it was made with.
    fDatabase = {};
    TInstanceTest::TearDown();
  }

  // Opens the database's dialog as the database list does; iWork fills it, then OK closes it.
  void Configure(const std::function<void(TScriptDatabaseConfigForm&)>& iWork) {
    // Set by the handler, which may capture locals by reference because they outlive the dialog.
    bool found = false;
    AnswerNextModal([&](QWidget* iDialog) {
      auto* form = dynamic_cast<TScriptDatabaseConfigForm*>(iDialog);
      found = form != nullptr;
      if (form) iWork(*form);
      // Clicked even when the form has another class, so the modal dialog still closes and the
      // test fails on found instead of hanging.
      ClickButton(iDialog, "OK");
    });
    EXPECT_TRUE(ConfigureObjectByAdapter(fInstance, Ref<IInterface>(fDatabase), nullptr));
    EXPECT_TRUE(found) << "the script database has a dialog of another class";
  }

  Ref<TScriptDatabase> fDatabase;
};

TEST_F(ScriptDatabaseFormGui, TheFileNameAndTheCaptionRoundTrip) {
  Configure([&](TScriptDatabaseConfigForm& ioForm) {
    EXPECT_EQ(ioForm.pcMain->tabText(0), "Settings");
    EXPECT_EQ(ioForm.pcMain->tabText(1), "Advanced");
    EXPECT_EQ(ioForm.edFilename->text(), TempPath("library.trs"));
    EXPECT_EQ(ioForm.edCustomCaption->text(), "");
    ioForm.edFilename->setText(TempPath("other.trs"));
    ioForm.edCustomCaption->setText("Jingle scripts");
  });
  EXPECT_EQ(fDatabase->GetFilename(), TempPath("other.trs"));
  EXPECT_EQ(fDatabase->GetCaption(), "Jingle scripts");
  // Opening the dialog again shows that it fills its fields from the database and not from fixed
  // defaults.
  Configure([&](TScriptDatabaseConfigForm& ioForm) {
    EXPECT_EQ(ioForm.edFilename->text(), TempPath("other.trs"));
    EXPECT_EQ(ioForm.edCustomCaption->text(), "Jingle scripts");
  });
}

TEST_F(ScriptDatabaseFormGui, ACancelledFileChoiceKeepsTheName) {
  Configure([&](TScriptDatabaseConfigForm& ioForm) {
    QString title;
    QString start;
    // A second modal dialog inside the first: this answer is registered while the outer handler is
    // running and before the button click that opens the file dialog.
    AnswerNextModal([&](QWidget* iDialog) {
      title = iDialog->windowTitle();
      // If the dialog is of another kind, start stays empty and the directory check below fails.
      if (auto* files = qobject_cast<QFileDialog*>(iDialog)) start = files->directory().absolutePath();
      static_cast<QDialog*>(iDialog)->reject();
    });
    ioForm.btnSelectFile->click();
    EXPECT_EQ(title, "Select File");
    // The file dialog opens in the folder of the current file name: library.trs lies directly in
    // the temporary directory.
    EXPECT_EQ(start, QDir(TempPath()).absolutePath());
    EXPECT_EQ(ioForm.edFilename->text(), TempPath("library.trs"));
  });
  // Configure still pressed OK on the outer dialog, so this shows that the unchanged name was what
  // got stored.
  EXPECT_EQ(fDatabase->GetFilename(), TempPath("library.trs"));
}

}  // namespace
