/*
 * Opens the configuration dialogs of the three database types and checks that settings travel
 * between the widgets and the database object. Each test creates a database by its class ID and
 * hands Configure a function that reads and fills the open form. Configure then presses OK, and
 * the test reads the result from the database through its fields or accessors.
 */
#include "ModalAnswer.h"

#include "modules/MiscDatabases/GUI/TBaseConfigurableSQLDatabaseConfigForm.h"
#include "modules/MiscDatabases/GUI/TMiscDatabasesModule.h"
#include "modules/MiscDatabases/GUI/TOnTheFlyDatabaseConfigForm.h"
#include "modules/MiscDatabases/GUI/TiTunesDatabaseConfigForm.h"
#include "modules/MiscDatabases/IiTunesDatabase.h"

#include "GUI/Config/ConfigFormTools.h"

#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/SQL/SQLConnectionFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

class MiscDatabaseFormsGui : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    // This module alone is enough, as it brings the database classes that NewDatabase creates.
    CreateInstance({&TMiscDatabasesModule::ClassInfo()})->Initialize();
  }
  Ref<ISerializable> NewDatabase(const QString& iClassID) {
    return Supports<ISerializable>(fInstance->GetFactory()->CreateObjectByClassID(IDatabase::IID, iClassID));
  }
  // Opens the object's dialog as the database list does; iWork fills it, then OK closes it.
  template <class F>
  void Configure(const Ref<ISerializable>& iObject, const std::function<void(F&)>& iWork) {
    // Stays false both when no dialog opens and when the dialog is of another class than F.
    bool found = false;
    // Has to be set up before the dialog opens: the call below returns only once the modal dialog
    // is closed. For the same reason the function may refer to local variables.
    AnswerNextModal([&](QWidget* iDialog) {
      // With a dialog of another class the cast gives null and iWork is skipped, but OK is still
      // pressed. The test then fails on the check of found instead of hanging in an open dialog.
      auto* form = dynamic_cast<F*>(iDialog);
      found = form != nullptr;
      if (form) iWork(*form);
      ClickButton(iDialog, "OK");
    });
    EXPECT_TRUE(ConfigureObjectByAdapter(fInstance, Ref<IInterface>(iObject), nullptr));
    EXPECT_TRUE(found) << "the database has a dialog of another class";
  }
};

TEST_F(MiscDatabaseFormsGui, TheFolderDatabaseSettingsRoundTrip) {
  const Ref<ISerializable> database = NewDatabase("OnTheFly");
  Configure<TOnTheFlyDatabaseConfigForm>(database, [&](TOnTheFlyDatabaseConfigForm& ioForm) {
    EXPECT_EQ(ioForm.pcMain->tabText(0), "Settings");
    EXPECT_FALSE(ioForm.cbCached->isChecked());
    ioForm.edDirectory->setText(TempPath("music"));
    ioForm.cbCached->setChecked(true);
  });
  EXPECT_EQ(database->GetField("Directory").toString(), TempPath("music"));
  EXPECT_TRUE(database->GetField("Cached").toBool());
  // The test did not touch this setting, so it must keep its value when the dialog writes the
  // others back.
  EXPECT_FALSE(database->GetField("AutoRescan").toBool());
}

// The sample follows the pattern as it is typed; the four settings go through the database's accessors.
TEST_F(MiscDatabaseFormsGui, TheiTunesPatternShowsWhatItResolvesTo) {
  const Ref<ISerializable> database = NewDatabase("iTunes");
  Configure<TiTunesDatabaseConfigForm>(database, [&](TiTunesDatabaseConfigForm& ioForm) {
    EXPECT_EQ(ioForm.edPlaylistPattern->text(), "Trevalon-%Y-%M-%D-%h");
    // The year put in for %Y begins with "20", which holds for any date from 2000 to 2099, so the
    // check does not depend on the day it runs.
    EXPECT_TRUE(ioForm.lblSample->text().startsWith("Trevalon-20")) << ioForm.lblSample->text().toStdString();
    ioForm.edPlaylistPattern->setText("Fixed name");
    // A pattern without placeholders stands for itself. The label is read directly after setText,
    // so it must follow the text change at once and not wait for OK.
    EXPECT_EQ(ioForm.lblSample->text(), "Fixed name");
    ioForm.edFilename->setText(TempPath("library.xml"));
    ioForm.edSubstPathFrom->setText("C:/Music");
    ioForm.edSubstPathTo->setText("/srv/music");
  });
  const auto iTunes = Supports<IiTunesDatabase>(database);
  EXPECT_EQ(iTunes->GetPlaylistPattern(), "Fixed name");
  EXPECT_EQ(iTunes->GetFilename(), TempPath("library.xml"));
  EXPECT_EQ(iTunes->GetSubstPathFrom(), "C:/Music");
  EXPECT_EQ(iTunes->GetSubstPathTo(), "/srv/music");
}

TEST_F(MiscDatabaseFormsGui, TheSQLConnectionOffersTheAccessLayersDrivers) {
  const Ref<ISerializable> database = NewDatabase("SAM4");
  Configure<TBaseConfigurableSQLDatabaseConfigForm>(
      database, [&](TBaseConfigurableSQLDatabaseConfigForm& ioForm) {
        EXPECT_EQ(ioForm.pcMain->tabText(0), "Database Connection");
        QStringList protocols;
        for (int i = 0; i < ioForm.cbProtocol->count(); ++i) protocols << ioForm.cbProtocol->itemText(i);
        // Compares the order as well as the entries, so the box must show the driver list exactly
        // as the access layer gives it.
        EXPECT_EQ(protocols, GetSQLDriverIDs());
        EXPECT_EQ(ioForm.edPassword->echoMode(), QLineEdit::Password);
        ioForm.cbProtocol->setCurrentText("PG");
        // The port is part of the host text; there is no separate field for it in this test, and
        // the caption below shows both.
        ioForm.edHost->setText("db.example:5433");
        ioForm.edDatabase->setText("sam");
        ioForm.edUser->setText("dj");
        // The quote and the semicolon could end a value early if the password were stored inside a
        // larger string, so it has to come back unchanged.
        ioForm.edPassword->setText("a\";b");
      });
  EXPECT_EQ(database->GetField("Protocol").toString(), "PG");
  EXPECT_EQ(database->GetField("Host").toString(), "db.example:5433");
  EXPECT_EQ(database->GetField("Password").toString(), "a\";b");
  // The caption contains the host, so it also shows that the database works with the new value.
  EXPECT_EQ(Supports<IDatabase>(database)->GetCaption(), "SAM Broadcaster v4 (db.example:5433)");
  // The first dialog showed that widgets are written to the database; opening a second one on the
  // same object shows that stored values also reach the widgets.
  Configure<TBaseConfigurableSQLDatabaseConfigForm>(database,
                                                    [&](TBaseConfigurableSQLDatabaseConfigForm& ioForm) {
                                                      EXPECT_EQ(ioForm.cbProtocol->currentText(), "PG");
                                                      EXPECT_EQ(ioForm.edUser->text(), "dj");
                                                    });
}

}  // namespace
