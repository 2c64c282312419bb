/*
 * Builds SQLite library files for tests: one function makes the folder, the audio file, the schema
 * and the first rows, the other adds rows in bulk to a library that exists. Each opens its own
 * connection by file name and drops its reference on return. The bulk rows refer to storage 1, so
 * the library has to be created first.
 */
#include "DBServerTestLibrary.h"

#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "Classes/SQL/ISQLConnection.h"
#include "support/AudioFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString CreateServedLibrary(const QString& iLibraryFile, const QString& iStorageFolder) {
  QDir().mkpath(iStorageFolder);
  TAudioFixture fixture;
  fixture.Seconds = 0.2;
  QFile::copy(AudioFixturePath(fixture), iStorageFolder + "/tone.wav");
  // absolutePath() gives the parent only while the folder name has no closing slash:
  // "library/music" puts the file in "library", outside the served folder.
  QFile secret(QFileInfo(iStorageFolder).absolutePath() + "/secret.txt");
  if (secret.open(QIODevice::WriteOnly)) secret.write("not for the network");

  const Ref<ISQLConnection> library = TDBConnectionLite::CreateConnection(iLibraryFile, {}, {});
  const QString id = CreateDBSchema(*library, QStringLiteral("sqlite"));
  const Ref<ISQLPreparedStatement> storage = library->PrepareStatement(
      "INSERT INTO storages (name, description, defaultLocation) VALUES ('Music', '', :folder)");
  storage->SetStringByName("folder", iStorageFolder + '/');
  storage->ExecuteUpdatePrepared();
  library
      ->PrepareStatement("INSERT INTO items (title, storage, filename, duration, totalduration, xmltype) VALUES "
                         "('Tone', 1, 'tone.wav', 0.2, 0.2, 'File')")
      ->ExecuteUpdatePrepared();
  return id;
}

void AddLibraryItems(const QString& iLibraryFile, int iCount) {
  const Ref<ISQLConnection> library = TDBConnectionLite::CreateConnection(iLibraryFile, {}, {});
  // Numbers x from 1 to the count. The artist numbers run against the titles: x = 1 gives 7919 %
  // 997 = 940, x = 2 gives 883. The first row needs no condition, so a count of 0 still adds one.
  const Ref<ISQLPreparedStatement> insert = library->PrepareStatement(
      "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < :count) "
      "INSERT INTO items (title, artist, storage, filename, duration, totalduration, xmltype) "
      "SELECT 'Title ' || x, 'Artist ' || ((x * 7919) % 997), 1, 'item' || x || '.wav', 1, 1, 'File' FROM n");
  insert->SetIntByName("count", iCount);
  insert->ExecuteUpdatePrepared();
}
