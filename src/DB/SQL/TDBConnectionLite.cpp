/*
 * Opens a library kept in an SQLite file. The settings hold the file name with the data folder
 * expanded, and storing them turns it back into the relative form, so loading and saving must stay
 * mirror images. For a connect, OpenSQLConnection checks the file and hands the settings to
 * CreateConnection, which builds the connection string.
 */
#include "DB/SQL/TDBConnectionLite.h"

#include "DB/SQL/LocalDBConnectionStrings.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Objects/TClassAttributes.h"
#include "Classes/SQL/SQLConnectionFactory.h"
#include "Classes/Tools/FileTools.h"

#include <QFileInfo>

namespace {

const QString kFilenameKey = QStringLiteral("Filename");
const QString kSynchronousKey = QStringLiteral("Synchronous");
const QLatin1StringView kDataFolderBackslash("$DATAFOLDER\\");

}  // namespace

const TInstanceObjectClass& TDBConnectionLite::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDBConnectionLite, TBaseLocalDBConnection>(
      QStringLiteral("TDBConnectionLite"), {ClassIDAttribute(QStringLiteral("TrevalonDBLite")),
                                            ClassDescriptionAttribute(QStringLiteral("TrevalonDB (local mode)"))});
  return info;
}

TDBConnectionLite::TDBConnectionLite(const Ref<IInstanceData>& iInstance)
    : TBaseLocalDBConnection(iInstance, QStringLiteral("sqlite")) {}

// Stops here and not in a base destructor, because by then this class's fields are destroyed and
// its OpenSQLConnection is out of reach of virtual calls.
TDBConnectionLite::~TDBConnectionLite() {
  StopConnection();
}

// Works from its arguments alone and makes none of the checks on the file that OpenSQLConnection
// makes first.
Ref<ISQLConnection> TDBConnectionLite::CreateConnection(const QString& iFilename, const QString& iSynchronousMode,
                                                        const QString& iExtraOptions) {
  return CreateSQLConnection(SQLiteConnectionString(iFilename, iSynchronousMode, iExtraOptions));
}

QString TDBConnectionLite::GetDefaultCaption() {
  const QString filename = QFileInfo(GetFilename()).fileName();
  if (filename.isEmpty()) return TBaseLocalDBConnection::GetDefaultCaption();
  return FormatText(QStringLiteral("%s (%s)"), {TBaseLocalDBConnection::GetDefaultCaption(), filename});
}

void TDBConnectionLite::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TBaseLocalDBConnection::SaveToConfigValues(oValues);
  // The prefix has 12 characters, so index 11 is its backslash: "$DATAFOLDER\music.trdb" is stored
  // as "$DATAFOLDER/music.trdb". Delimiters further on are left alone.
  QString filename = MakeDataFolderRelative(Instance(), fFilename);
  // Written with the delimiter of this system, so that the stored path reads as a path here.
  if (filename.startsWith(kDataFolderBackslash)) filename[kDataFolderBackslash.size() - 1] = u'/';
  oValues->WriteString(kFilenameKey, filename);
  // An empty mode is left out, and loading reads a missing key as empty again.
  if (!fSynchronousMode.isEmpty()) oValues->WriteString(kSynchronousKey, fSynchronousMode);
}

void TDBConnectionLite::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseLocalDBConnection::LoadFromConfigValues(iValues);
  fFilename = ExpandDataFolder(Instance(), iValues->ReadString(kFilenameKey, {}));
  fSynchronousMode = iValues->ReadString(kSynchronousKey, {});
}

// User and password are ignored, as the file is opened without a login.
Ref<ISQLConnection> TDBConnectionLite::OpenSQLConnection(const QString&, const QString&) {
  // Read once, so that the name checked is the name opened even if the setting changes meanwhile.
  const QString filename = GetFilename();
  const QFileInfo file(filename);
  // SQLite would create a missing file: a mistyped name must not become an empty library.
  if (!file.isFile()) throw EMessage(Translate("File not found."));
  if (file.suffix().compare(QLatin1String("trdb"), Qt::CaseInsensitive) != 0)
    throw Exception(Translate("This does not seem to be a Unicode database file. Please perform a Unicode conversion "
                              "from the database connection properties dialog."));
  return CreateConnection(filename, GetSynchronousMode(), GetExtraConnectionOptions());
}
