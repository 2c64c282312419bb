/*
 * Gives an instance without database settings a SQLite library of its own. The library file comes
 * first, either newly built or taken over from an earlier start, then the settings that name it,
 * and last the instance's database list, which is loaded from those settings. Because the settings
 * are written only once the database ID is known, a failed attempt leaves them absent and the next
 * start tries again.
 */
#include "DB/SQL/FirstStartLibrary.h"

#include "DB/SQL/DBSetupProcedures.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TAtomicFileWriter.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/SQL/ISQLPreparedStatement.h"
#include "Classes/SQL/ISQLResultSet.h"

#include <QFile>

namespace {

const QString kLibraryCategory = QStringLiteral("database");
const QString kLibrarySection = QStringLiteral("Database0");
const QString kSQLiteDialect = QStringLiteral("sqlite");
const QString kLibraryName = QStringLiteral("Library.trdb");

// A new library at iFilename, built beside it and put in its place once whole, so that a start
// that ends midway leaves no half library for the next one to take; its database ID.
QString CreateLibraryFile(const QString& iFilename) {
  const QString building = iFilename + QStringLiteral(".new");
  // Clears what an interrupted start may have left, since the schema has to be created on an empty
  // database.
  QFile::remove(building);
  QString databaseID;
  {
    const Ref<ISQLConnection> connection = TDBConnectionLite::CreateConnection(building, {}, {});
    databaseID = RunDBSetup(*connection, kSQLiteDialect).DatabaseID;
  }
  // Comes after the block above, which lets go of the connection, so that the file is no longer
  // held by it when it moves.
  MoveFileAtomically(building, iFilename);
  return databaseID;
}

// The database ID of a library file an earlier start created before it could name it.
QString ReadLibraryID(const QString& iFilename) {
  const Ref<ISQLConnection> connection = TDBConnectionLite::CreateConnection(iFilename, {}, {});
  const Ref<ISQLResultSet> rows =
      connection->PrepareStatement(QStringLiteral("SELECT value FROM config WHERE name='dbid'"))->ExecuteQueryPrepared();
  if (!rows->First()) throw EMessage(Translate("The library holds no database ID."));
  return rows->GetString(1);
}

}  // namespace

QString FirstStartLibraryFilename(const Ref<IInstanceData>& iInstance) {
  // Nothing is put between the two parts, so the root folder has to end with its separator.
  return iInstance->GetRootFolder() + kLibraryName;
}

void CreateFirstStartLibrary(const Ref<IInstanceData>& iInstance) {
  const Ref<IConfiguration> config = iInstance->GetConfig();
  const Ref<IDatabaseList> databases = iInstance->GetDatabases();
  // Any existing database settings end the work here, before the disk is touched.
  if (!databases || config->ConfigExists(kLibraryCategory)) return;
  const QString filename = FirstStartLibraryFilename(iInstance);
  const Ref<ILogger> logger = iInstance->GetLogger();
  QString databaseID;
  try {
    if (QFile::exists(filename)) {
      // The file can exist without settings when a start ended between the move and the flush; its
      // stored ID is used again.
      databaseID = ReadLibraryID(filename);
    } else {
      databaseID = CreateLibraryFile(filename);
      logger->SystemLog(lcStatus, FormatText(Translate("Created the library %s"), {filename}), false);
    }
  } catch (const Exception& error) {
    logger->SystemLog(lcError, FormatText(Translate("Error creating the library %s: %s"), {filename, error.Message()}),
                      false);
    return;
  }
  config->WriteString(kLibraryCategory, kLibrarySection, QStringLiteral("Type"),
                      TDBConnectionLite::ClassInfo().ClassID());
  config->WriteString(kLibraryCategory, kLibrarySection, QStringLiteral("DatabaseID"), databaseID);
  // The placeholder stands in the settings in place of the absolute path used above.
  config->WriteString(kLibraryCategory, kLibrarySection, QStringLiteral("Filename"),
                      QStringLiteral("$DATAFOLDER/") + kLibraryName);
  config->Flush();
  // Reads back the sections just written, so the list gets them in the same form as stored
  // settings.
  databases->SetConfig(config->ReadMultiSectionValues(kLibraryCategory, databases->GetSectionPrefix()));
}
