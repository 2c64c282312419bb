/*
 * Builds a small SQLite library on disk and connects to it through a real instance, so that GUI
 * tests work on known folders, items and storages. SetUp creates the schema first, then opens the
 * connection that the derived fixture chose, and fills the library through that connection. The
 * helpers serve the event loop while they wait, since lists load asynchronously.
 */
#include "TDBLibraryGuiTest.h"

#include "DB/GUI/TreeViews/TDBQueryTreeView.h"
#include "modules/Core/TCoreModule.h"
#include "modules/CoreGUI/TCoreGUIModule.h"
#include "modules/DBLite/GUI/TDBLiteModule.h"

#include "DB/SQL/DBSchemaSetup.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Instance/TStandardAttribute.h"

#include <QApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

void TDBLibraryGuiTest::SetUp() {
  TInstanceTest::SetUp();
  CreateInstance({&TCoreModule::ClassInfo(), &TCoreGUIModule::ClassInfo(), &TDBLiteModule::ClassInfo()})->Initialize();
  const Ref<TStandardAttribute> released = MakeRef<TStandardAttribute>(fInstance);
  released->SetName("Released");
  released->SetKind(akDate);
  fInstance->GetStandardAttributes()->Add(released);

  fLibraryFile = TempPath("library.trdb");
  // The schema is made through a connection of its own, and the ID it returns is what fLibrary
  // must carry to open this file.
  const QString id =
      CreateDBSchema(*TDBConnectionLite::CreateConnection(fLibraryFile, {}, {}), QStringLiteral("sqlite"));
  fLibrary = CreateLibraryConnection();
  fLibrary->SetFilename(fLibraryFile);
  fLibrary->SetDatabaseID(id);
  fLibrary->SetCustomCaption("Library");
  fInstance->GetDatabases()->Add(fLibrary);
  fLibrary->SetActiveSync();
  ASSERT_EQ(fLibrary->GetState(), dsConnected) << fLibrary->GetErrorMessage().toStdString();

  fMusic = fLibrary->CreateFolder("Music", "root");
  fRock = fLibrary->CreateFolder("Rock", fMusic);
  fNews = fLibrary->CreateFolder("News", "root");
  // Text and number order differ here on purpose of the data: as text "Item 10" comes before "Item
  // 2" and 40 before 5, by number the other way round. "unknown" below is a release value that is
  // no date.
  AddItem("Item 10", "ABBA", 40, fMusic, "2023-05-17");
  AddItem("Item 2", "ABBA", 5, fMusic, "2023-06-01");
  AddItem("Thunder", "AC/DC", 300, fRock, "2024-01-02");
  AddItem("Headlines", "", 60, fNews, "unknown");
  for (const char* name : {"Main", "Archive"}) {
    const Ref<IPersistentObject> storage = CreatePersistentObject();
    storage->SetString("Name", name);
    storage->SetString("Description", {});
    storage->SetString("DefaultLocation", TempPath(name));
    fLibrary->ProcessRequest("POST", "/storages", {}, storage, {});
  }
}

void TDBLibraryGuiTest::TearDown() {
  // SetUp may have stopped before the connection was made, so it can be null here.
  if (fLibrary) fLibrary->SetActive(false);
  fLibrary = {};
  TInstanceTest::TearDown();
}

QString TDBLibraryGuiTest::AddItem(const QString& iTitle, const QString& iArtist, double iDuration,
                                   const QString& iFolder, const QString& iReleased) {
  const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(fInstance);
  item->SetTitle(iTitle);
  item->SetArtist(iArtist);
  item->SetDuration(iDuration);
  // An empty iReleased leaves the attribute unset instead of storing an empty value.
  if (!iReleased.isEmpty()) item->GetAttributes()->SetValue("Released", iReleased);
  return fLibrary->SavePlaylistItemEx(item, TDBSaveOptions{soAddItem, soForceFolder}, iFolder)->GetDatabaseID();
}

bool TDBLibraryGuiTest::WaitFor(const std::function<bool()>& iDone) {
  QElapsedTimer timer;
  timer.start();
  while (!iDone() && timer.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  // Asked once more after the loop, so a condition met in the last pass still counts and a timeout
  // gives false. iDone therefore runs again after it has held and must not use up what it tests.
  return iDone();
}

QStringList TDBLibraryGuiTest::Column(const TDBQueryTreeView& iView, int iColumn) {
  EXPECT_TRUE(WaitFor([&] { return !iView.IsLoading(); }));
  QStringList texts;
  for (int row = 0; row < iView.RowCount(); ++row) texts.append(iView.Text(row, iColumn));
  return texts;
}

QString TDBLibraryGuiTest::FolderID(const QString& iName, const QString& iParent) {
  const Ref<IPersistentArray> folders = fLibrary->GetFolders(iParent);
  for (int i = 0; i < folders->GetCount(); ++i) {
    const Ref<IPersistentObject> folder = folders->GetItem(i)->AsObject();
    if (folder->FindString("Name", {}) == iName) return folder->FindString("ID", {});
  }
  // Only direct children of iParent are searched and the first match wins; no match gives an empty
  // ID.
  return {};
}
