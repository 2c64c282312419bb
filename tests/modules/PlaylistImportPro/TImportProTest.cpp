/*
 * Prepares what the importer tests share: an instance with two modules, a connected SQLite library
 * of five saved songs, and helpers that run one importer on given text and turn the result into
 * comparable strings. SetUp creates the database file, connects to it and then fills it, as the
 * songs can be saved only over a working connection. TearDown takes the library out of the
 * instance before the base class ends the instance itself.
 */
#include "TImportProTest.h"

#include "modules/Core/TCoreModule.h"
#include "modules/PlaylistImportPro/TPlaylistImportProModule.h"
#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Instance/IFactory.h"

#include <QDir>

#include <gtest/gtest.h>

void TImportProTest::SetUp() {
  TInstanceTest::SetUp();
  CreateInstance({&TCoreModule::ClassInfo(), &TPlaylistImportProModule::ClassInfo()})->Initialize();
  // The importers' settings are written by the tests.
  QDir().mkpath(TempPath(QStringLiteral("config")));
  const QString file = TempPath(QStringLiteral("library.trdb"));
  // The schema is made over a temporary connection; the ID it returns must be given to the
  // library's connection below, which opens the same file.
  const QString id =
      CreateDBSchema(*TDBConnectionLite::CreateConnection(file, {}, {}), QStringLiteral("sqlite"));
  const Ref<TDBConnectionLite> connection = MakeRef<TDBConnectionLite>(Instance());
  connection->SetFilename(file);
  connection->SetDatabaseID(id);
  connection->SetSynchronousMode(QStringLiteral("OFF"));
  Instance()->GetDatabases()->Add(connection);
  connection->SetActiveSync();
  // A failure here leaves SetUp at once and the test body is skipped, but TearDown still runs,
  // with fLibrary unset.
  ASSERT_EQ(connection->GetState(), dsConnected) << connection->GetErrorMessage().toStdString();
  fLibrary = connection;
  const QString folder = connection->CreateFolder(QStringLiteral("Songs"), {});
  for (int i = 1; i <= 5; ++i) {
    const Ref<IPlaylistItem> song = CreateSilencePlaylistItem(Instance());
    song->SetTitle(QStringLiteral("Song %1").arg(i));
    song->SetExternalID(QStringLiteral("EXT%1").arg(i));
    song->SetDuration(60);
    // The IDs are kept in the order of saving, so "Song 3" with "EXT3" is LibraryIDs[2].
    LibraryIDs << connection->SavePlaylistItemEx(song, TDBSaveOptions{soAddItem, soForceFolder}, folder)
                      ->GetDatabaseID();
  }
}

void TImportProTest::TearDown() {
  // A test may have emptied the list already. The connection outlives this call because fLibrary
  // holds a reference, so it can still be closed below.
  Instance()->GetDatabases()->Clear();
  if (const Ref<TDBConnectionLite> connection = Supports<TDBConnectionLite>(fLibrary))
    connection->SetActive(false);
  fLibrary = {};
  TInstanceTest::TearDown();
}

Ref<IPlaylist> TImportProTest::Load(const QString& iClassID, const QString& iName, const QByteArray& iContent,
                                    int iHour, int iBlock) {
  const QString file = WriteTempFile(iName, iContent);
  const Ref<IPlaylistImporter> importer = InterfaceCast<IPlaylistImporter>(
      Instance()->GetFactory()->CreateObjectByClassID(IPlaylistImporter::IID, iClassID));
  // A value of -1 means not given. A block without an hour goes to the block call with hour -1, so
  // that block is then sought without regard to the hour.
  if (iHour == -1 && iBlock == -1) return importer->LoadPlaylist(file, {}, {}, {});
  if (iBlock == -1) return importer->LoadPlaylistHour(file, iHour, smAutomatic, {}, {}, {}, {});
  return importer->LoadPlaylistBlock(file, iHour, iBlock, smAutomatic, {}, smAutomatic, {}, {}, {}, {});
}

QStringList TImportProTest::Describe(const Ref<IPlaylist>& iPlaylist) {
  QStringList result;
  for (int i = 0; i < iPlaylist->GetCount(); ++i) {
    const Ref<IPlaylistItem> item = iPlaylist->GetItem(i);
    QString text = Supports<IErrorPlaylistItem>(item) ? u'!' + item->GetTitle() : item->GetTitle();
    const TTiming timing = item->GetTiming();
    // A hard or soft time is shown whether or not the item is customised; other timings need the
    // flag, so an untouched item stays a bare title.
    if (timing == timHard || timing == timSoft)
      text += (timing == timHard ? QStringLiteral(" H ") : QStringLiteral(" S ")) +
              FixTimeToText(item->GetFixTime());
    else if (item->GetCustomized())
      text += u' ' + TEnum<TTiming>::ToKey(timing).left(1);
    result << text;
  }
  return result;
}
