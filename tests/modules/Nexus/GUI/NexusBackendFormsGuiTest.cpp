/*
 * Drives the settings dialogs of the servers and of the schedule importer through their widgets
 * and checks what is stored after OK. A test adds its servers, and Configure opens a server's
 * dialog and hands it to the test's function. Since a modal dialog blocks its caller, the function
 * that answers it is registered before the call that opens it, also for a dialog opened from
 * another one. The fake server's recorded requests show when a dialog fetched something and with
 * which station and login.
 */
#include "ModalAnswer.h"
#include "NexusGuiTest.h"

#include "modules/Nexus/GUI/TNexusBackendSettingsConfigForm.h"
#include "modules/Nexus/GUI/TNexusBackendGroup.h"
#include "modules/Nexus/GUI/TNexusBackendsConfigPageForm.h"
#include "modules/Nexus/GUI/TNexusExtPlaylistImporterConfigForm.h"
#include "modules/Nexus/INexusExtPlaylistImporter.h"
#include "modules/Nexus/INexusBackendSettings.h"

#include "GUI/Config/ConfigFormTools.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/IFactory.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class NexusBackendFormsGui : public TNexusGuiTest {
protected:
  // Opens the server's dialog as the server list does; iWork works it, then OK closes it.
  void Configure(const Ref<INexusBackendSettings>& iServer,
                 const std::function<void(TNexusBackendSettingsConfigForm&)>& iWork) {
    // Stays false if the dialog has another class and also if none opens, so both cases fail
    // below.
    bool found = false;
    AnswerNextModal([&](QWidget* iDialog) {
      auto* form = dynamic_cast<TNexusBackendSettingsConfigForm*>(iDialog);
      found = form != nullptr;
      // A failed ASSERT in iWork leaves only iWork. OK is still clicked afterwards, so the dialog
      // closes and the test can end.
      if (form) iWork(*form);
      ClickButton(iDialog, "OK");
    });
    EXPECT_TRUE(ConfigureObjectByAdapter(fInstance, Ref<IInterface>(iServer), nullptr));
    EXPECT_TRUE(found) << "the server has a dialog of another class";
  }

  // The editor of the mapped field in the row of the grid, opened as selecting the row opens it (on
  // the grid's page, which shows it).
  static QComboBox* FieldEditor(TNexusBackendSettingsConfigForm& ioForm, QTableWidget& ioGrid, int iRow) {
    ioForm.pcMain->setCurrentWidget(ioForm.tsDatabases);
    ioForm.pcMapping->setCurrentWidget(&ioGrid);
    // Column 1 holds the server's field, column 0 the name of the program's own one. Qt reports a
    // current cell only when it changes, so the tests go to another row before they return to one.
    ioGrid.setCurrentCell(iRow, 1);
    // Gives null when the cell has no editor or one that is not a combo box, which is why callers
    // that use the result assert it first.
    return qobject_cast<QComboBox*>(ioGrid.indexWidget(ioGrid.model()->index(iRow, 1)));
  }

  static QStringList Entries(const QComboBox& iCombo) {
    QStringList entries;
    for (int i = 0; i < iCombo.count(); ++i) entries << iCombo.itemText(i);
    return entries;
  }

  static void Choose(QComboBox& ioCombo, const QString& iEntry) {
    const int index = ioCombo.findText(iEntry);
    // Leaves only this function when the entry is missing; the calling test goes on with the old
    // choice.
    ASSERT_GE(index, 0) << iEntry.toStdString();
    ioCombo.setCurrentIndex(index);
    // Qt sends this signal only for a choice made by the user, not for setCurrentIndex, so it is
    // sent by hand.
    emit ioCombo.activated(index);
  }
};

TEST_F(NexusBackendFormsGui, FieldListsAreFetchedOncePerStationAndAgainAfterTheServerChanged) {
  const Ref<INexusBackendSettings> server = AddServer("ROCK");
  Configure(server, [&](TNexusBackendSettingsConfigForm& ioForm) {
    EXPECT_EQ(ioForm.windowTitle(), "Configure Nexus API");
    EXPECT_EQ(ioForm.cbStationID->currentText(), "ROCK");
    EXPECT_EQ(ioForm.sgSystemFields->horizontalHeaderItem(0)->text(), "Trevalon");
    EXPECT_EQ(ioForm.sgSystemFields->horizontalHeaderItem(1)->text(), "MusicMaster");
    // Showing never fetches: the bare numbers until a list is there.
    EXPECT_EQ(ioForm.sgSystemFields->item(nffArtist, 1)->text(), "102");
    // Opening the dialog has sent no request; opening the first editor below does.
    EXPECT_TRUE(fServer.Requests("getFieldList").empty());
    QComboBox* editor = FieldEditor(ioForm, *ioForm.sgSystemFields, nffArtist);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->currentText(), "102 - Artist");
    EXPECT_EQ(Entries(*editor).mid(0, 3), QStringList({"(not set)", "3 - Category", "10 - NonMusic"}));
    // The fetched names appear in the other rows too, not just in the one whose editor was opened.
    EXPECT_EQ(ioForm.sgSystemFields->item(nffTitle, 1)->text(), "103 - Title");
    EXPECT_EQ(ioForm.sgSystemFields->item(nffFilename, 1)->text(), "200 - File Name");
    // Asking for the list again is answered from the one fetched before: the count of requests
    // below is still 1.
    EXPECT_EQ(ioForm.FieldList("ROCK").size(), 11);
    ASSERT_EQ(fServer.Requests("getFieldList").size(), 1u);
    EXPECT_EQ(fServer.Requests("getFieldList")[0].Station, "ROCK");

    // Another server or login may have other fields: the names go until they are fetched again.
    ioForm.edURL->setText(fServer.URL() + "api");
    // Setting the text from code does not count as finished editing in Qt, so the change of
    // address takes effect here. The row then falls back from "102 - Artist" to "102".
    ioForm.EndEdits();
    EXPECT_EQ(ioForm.sgSystemFields->item(nffArtist, 1)->text(), "102");
    // Opening an editor is what fetches again, now from the changed address. No login is set yet,
    // so the request carries none.
    FieldEditor(ioForm, *ioForm.sgSystemFields, nffTitle);
    ASSERT_EQ(fServer.Requests("getFieldList").size(), 2u);
    EXPECT_TRUE(fServer.Requests("getFieldList")[1].Authorization.isEmpty());
    ioForm.edUser->setText("dj");
    // A changed user name drops the list just as the address did, which makes the next editor send
    // the third request.
    ioForm.EndEdits();
    FieldEditor(ioForm, *ioForm.sgSystemFields, nffArtist);
    ASSERT_EQ(fServer.Requests("getFieldList").size(), 3u);
    // The login typed in the dialog goes with the request.
    EXPECT_FALSE(fServer.Requests("getFieldList")[2].Authorization.isEmpty());
  });
}

TEST_F(NexusBackendFormsGui, AChosenFieldIsStoredAndAnEditWithoutChoiceChangesNothing) {
  const Ref<INexusBackendSettings> server = AddServer("ROCK");
  Configure(server, [&](TNexusBackendSettingsConfigForm& ioForm) {
    QComboBox* title = FieldEditor(ioForm, *ioForm.sgSystemFields, nffTitle);
    ASSERT_NE(title, nullptr);
    Choose(*title, "144 - Comment");
    EXPECT_EQ(ioForm.sgSystemFields->item(nffTitle, 1)->text(), "144 - Comment");
    QComboBox* comment = FieldEditor(ioForm, *ioForm.sgSystemFields, nffComment);
    ASSERT_NE(comment, nullptr);
    // Clearing a field shows an empty cell and is stored as number 0, as checked after the dialog
    // closed.
    Choose(*comment, "(not set)");
    EXPECT_EQ(ioForm.sgSystemFields->item(nffComment, 1)->text(), "");
    // This editor is opened and closed without a choice, so the artist must keep 102.
    FieldEditor(ioForm, *ioForm.sgSystemFields, nffArtist);
    ioForm.EndEdits();
  });
  const TNexusStationConfig station = server->GetStationConfig(nstDefault);
  EXPECT_EQ(station.FieldID(nffTitle), 144);
  EXPECT_EQ(station.FieldID(nffComment), 0);
  EXPECT_EQ(station.FieldID(nffArtist), 102);
}

// A station the server does not know: no fields to choose, those chosen before stay.
TEST_F(NexusBackendFormsGui, AnUnknownStationHasNoFieldsAndKeepsTheChosenOnes) {
  const Ref<INexusBackendSettings> server = AddServer("ROCK");
  // Set before the dialog opens, so that the first fetch already fails.
  fServer.SetReply("getFieldList", TNexusFakeServer::ErrorReply({"Unknown"}));
  Configure(server, [&](TNexusBackendSettingsConfigForm& ioForm) {
    ioForm.cbStationID->setEditText("JAZZ");
    QComboBox* editor = FieldEditor(ioForm, *ioForm.sgSystemFields, nffArtist);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Entries(*editor), QStringList({"(not set)"}));
    // The failed fetch empties the choices but not the mapping: the cell keeps its bare number,
    // and OK stores it with the new station.
    EXPECT_EQ(ioForm.sgSystemFields->item(nffArtist, 1)->text(), "102");
    ioForm.EndEdits();
  });
  const TNexusStationConfig station = server->GetStationConfig(nstDefault);
  EXPECT_EQ(station.ID, "JAZZ");
  EXPECT_EQ(station.FieldID(nffArtist), 102);
  EXPECT_EQ(station.FieldID(nffFilename), kFilenameField);
}

// The grid's 256 rows: a cleared name drops its row, entries past the grid stay as they were.
TEST_F(NexusBackendFormsGui, AttributeRowsWithoutNameAreDroppedAndEntriesPastTheGridKept) {
  const Ref<INexusBackendSettings> server = AddServer("ROCK");
  TNexusStationConfig station = server->GetStationConfig(nstDefault);
  // Makes A0 to A299 with the numbers 1000 to 1299. The first 256 fill the grid, and A256 to A299,
  // 44 entries, have no row.
  for (int i = 0; i < 300; ++i) station.AttributeFields.push_back({QStringLiteral("A%1").arg(i), 1000 + i});
  server->SetStationConfig(nstDefault, station);
  Configure(server, [&](TNexusBackendSettingsConfigForm& ioForm) {
    ASSERT_EQ(ioForm.sgAttributeFields->rowCount(), 256);
    EXPECT_EQ(ioForm.sgAttributeFields->item(255, 0)->text(), "A255");
    EXPECT_EQ(ioForm.sgAttributeFields->item(1, 1)->text(), "1001");
    // Clears only the name of A1. Its number 1001 is still in the row, yet the entry is dropped.
    ioForm.sgAttributeFields->item(1, 0)->setText({});
  });
  const std::vector<TNexusAttributeField> kept = server->GetStationConfig(nstDefault).AttributeFields;
  // 255 named rows and the 44 entries past the grid make 299. Everything after A1 moves up by one,
  // so A2 is at index 1 and A299 at 298.
  ASSERT_EQ(kept.size(), 299u);
  EXPECT_EQ(kept[0], (TNexusAttributeField{"A0", 1000}));
  EXPECT_EQ(kept[1], (TNexusAttributeField{"A2", 1002}));
  EXPECT_EQ(kept[298], (TNexusAttributeField{"A299", 1299}));
}

TEST_F(NexusBackendFormsGui, EachStationTabEditsItsOwnStation) {
  const Ref<INexusBackendSettings> server = AddServer("ROCK");
  Configure(server, [&](TNexusBackendSettingsConfigForm& ioForm) {
    EXPECT_EQ(ioForm.tcStations->tabText(0), "Default/Child");
    EXPECT_EQ(ioForm.tcStations->tabText(1), "Master/Parent");
    // The same widgets serve both stations, so changing the tab has to keep the edits of the one
    // left and show the values of the other.
    ioForm.tcStations->setCurrentIndex(1);
    EXPECT_EQ(ioForm.cbStationID->currentText(), "");
    EXPECT_EQ(ioForm.sgSystemFields->item(nffFilename, 1)->text(), "");
    ioForm.cbStationID->setEditText("MASTER");
    // A name without a number is enough to keep the row; it is stored with field 0.
    ioForm.sgAttributeFields->item(0, 0)->setText("Mood");
    ioForm.tcStations->setCurrentIndex(0);
    EXPECT_EQ(ioForm.cbStationID->currentText(), "ROCK");
    // The name typed for the other station must not show up here.
    EXPECT_EQ(ioForm.sgAttributeFields->item(0, 0)->text(), "");
  });
  EXPECT_EQ(server->GetStationConfig(nstDefault).ID, "ROCK");
  EXPECT_EQ(server->GetStationConfig(nstMaster).ID, "MASTER");
  EXPECT_EQ(server->GetStationConfig(nstMaster).AttributeFields, (std::vector<TNexusAttributeField>{{"Mood", 0}}));
}

TEST_F(NexusBackendFormsGui, TheStationListComesFromTheServerAndItsFailureIsShown) {
  const Ref<INexusBackendSettings> server = AddServer("JAZZ");
  Configure(server, [&](TNexusBackendSettingsConfigForm& ioForm) {
    ioForm.cbStationIDDropDown();
    // The current text "JAZZ" is not among the fetched stations, and filling the list must not
    // replace it.
    EXPECT_EQ(Entries(*ioForm.cbStationID), QStringList({"ROCK", "POP"}));
    EXPECT_EQ(ioForm.cbStationID->currentText(), "JAZZ");
    fServer.SetReply("getStations", TNexusFakeServer::ErrorReply({"Denied"}));
    QString shown;
    // Answers the error message, which opens while the settings dialog is still being worked.
    AnswerNextModal([&](QWidget* iDialog) {
      shown = DialogText(iDialog);
      ClickButton(iDialog, "OK");
    });
    // Opens the list through the combo box itself this time, which shows that the box is wired to
    // the fetch.
    ioForm.cbStationID->showPopup();
    ioForm.cbStationID->hidePopup();
    EXPECT_EQ(shown, "Request error: Server replied: Denied");
  });
  EXPECT_EQ(server->GetStationConfig(nstDefault).ID, "JAZZ");
}

TEST_F(NexusBackendFormsGui, TheServerListPageStoresTheServers) {
  AddServer("ROCK");
  // The second argument disables the server, which still has to be saved.
  AddServer("POP", false);
  ASSERT_TRUE(QDir().mkpath(TempPath("config")));
  EXPECT_EQ(TNexusBackendsConfigPageForm::GetPath(), "Databases\\Nexus API");
  const std::unique_ptr<TBaseConfigPageForm> page(
      TNexusBackendsConfigPageForm::FormClassInfo().CreatePage(nullptr, false, fInstance));
  // The page is saved without being shown or edited, so it must have taken the servers from the
  // instance.
  page->SavePermanently();
  const Ref<IConfigValuesList> sections =
      fInstance->GetConfig()->ReadMultiSectionValues(QStringLiteral("MusicMaster"), QStringLiteral("NexusBackend"));
  ASSERT_EQ(sections->GetCount(), 2);
  EXPECT_EQ(sections->GetItem(0)->ReadString("Type"), "NexusBackendSettings");
  EXPECT_EQ(sections->GetItem(0)->ReadString("Default_ID"), "ROCK");
  EXPECT_EQ(sections->GetItem(1)->ReadString("Default_ID"), "POP");
  // The default is true, so false can only come from a stored value.
  EXPECT_FALSE(sections->GetItem(1)->ReadOnOff("Enabled", true));
  // Writes the configuration out, since the file itself is read next. Sections count from 0, so
  // the second server is in "NexusBackend1".
  fInstance->GetConfig()->Flush();
  QFile file(TempPath("config/MusicMaster.ini"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("[NexusBackend1]"));
}

}  // namespace

namespace {

// The schedule importer's server: "Select Nexus API" over every configured server, disabled ones
// too; Cancel keeps the one chosen before.
TEST_F(NexusBackendFormsGui, TheScheduleImporterChoosesItsServer) {
  AddServer("ROCK");
  // Differs from the first server in address and station, so the checks below can tell which one
  // was chosen.
  AddServer("POP", false, "http://127.0.0.1:9/");
  const Ref<INexusExtPlaylistImporter> importer = Supports<INexusExtPlaylistImporter>(
      fInstance->GetFactory()->CreateObjectByClassID(IExtPlaylistImporter::IID, "Nexus"));
  ASSERT_TRUE(importer);
  importer->SetBackendURL(fServer.URL());
  importer->SetBackendStation("ROCK");
  // Opens the importer's dialog, selects the row in the server list and ends that list with the
  // given button. A negative row would leave the selection alone.
  const auto choose = [&](const QString& iButton, int iRow) {
    AnswerNextModal([&, iButton, iRow](QWidget* iDialog) {
      auto* form = dynamic_cast<TNexusExtPlaylistImporterConfigForm*>(iDialog);
      ASSERT_NE(form, nullptr) << iDialog->metaObject()->className();
      EXPECT_EQ(form->gbBackend->title(), "Nexus API");
      // Expects the first server as the current choice, so each call must start with it. That
      // holds for the second call because the first one is cancelled.
      EXPECT_EQ(form->gbBackend->edBackend->text(), fServer.URL() + " - ROCK");
      AnswerNextModal([&, iButton, iRow](QWidget* iSelect) {
        EXPECT_EQ(iSelect->windowTitle(), "Select Nexus API");
        if (iRow >= 0) iSelect->findChild<QListWidget*>()->setCurrentRow(iRow);
        ClickButton(iSelect, iButton);
      });
      form->gbBackend->btnSelect->click();
      // The importer's dialog is confirmed even when the list was cancelled, so a choice wrongly
      // taken over would be stored.
      ClickButton(iDialog, "OK");
    });
    EXPECT_TRUE(ConfigureObjectByAdapter(fInstance, Ref<IInterface>(importer), nullptr));
  };
  // Row 1 is selected before Cancel, so the old server stays although another one was marked.
  choose("Cancel", 1);
  EXPECT_EQ(importer->GetBackendURL(), fServer.URL());
  EXPECT_EQ(importer->GetBackendStation(), "ROCK");
  // Row 1 is the disabled server, which can be chosen all the same.
  choose("OK", 1);
  EXPECT_EQ(importer->GetBackendURL(), "http://127.0.0.1:9/");
  EXPECT_EQ(importer->GetBackendStation(), "POP");
}

}  // namespace
