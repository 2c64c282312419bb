/*
 * Sets up the in-process back end of a connection and does the work that goes straight to that
 * back end or to the local disk. CreateBackend joins the SQL connection opened by the derived
 * class with the dialect key fixed at construction. Storage listings are passed on to the
 * connected back end, while DeleteFile removes a file from the disk and deletes no library item.
 */
#include "DB/SQL/TBaseLocalDBConnection.h"

#include "DB/SQL/SQLDBBackends.h"
#include "DB/TDBPermissions.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Serialization/PersistentFields.h"
#include "Classes/Tools/FileTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const TInstanceObjectClass& TBaseLocalDBConnection::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseLocalDBConnection, TBaseDBConnection>(
      QStringLiteral("TBaseLocalDBConnection"),
      {PersistentFieldsAttribute({PersistentString(&TBaseLocalDBConnection::fExtraConnectionOptions,
                                                   QStringLiteral("ExtraConnectionOptions"))})});
  return info;
}

TBaseLocalDBConnection::TBaseLocalDBConnection(const Ref<IInstanceData>& iInstance, const QString& iDialect)
    : TBaseDBConnection(iInstance), fDialect(iDialect), fPermissions(MakeRef<TDBAllPermissions>(iInstance)) {}

// OpenSQLConnection raises when it cannot open, so no back end is created without an open
// connection.
Ref<IDBBackend> TBaseLocalDBConnection::CreateBackend(const QString& iUser, const QString& iPassword) {
  return CreateSQLDBBackend(Instance(), OpenSQLConnection(iUser, iPassword), fDialect);
}

void TBaseLocalDBConnection::GetFilenamesForStorage(const QString& iStorage, Ref<IStrings>& oFilenames,
                                                    Ref<IStrings>& oIDs) {
  // The back end serialises the query with its other requests; the connection's lock, which the
  // whole database list shares, stays free meanwhile.
  const Ref<ISQLDBBackend> backend = Supports<ISQLDBBackend>(ConnectedBackend());
  if (!backend) throw Exception(Translate("Not connected."));
  backend->GetFilenamesForStorage(iStorage, oFilenames, oIDs);
}

void TBaseLocalDBConnection::DeleteFile(const QString& iFilename) {
  if (GetFilenameType(iFilename) != ftLocal)
    throw Exception(
        FormatText(Translate("The file %s cannot be deleted because it is not a local file."), {iFilename}));
  // Made absolute and freed of ".." before the storage check: "/music/../other/a.wav" is judged as
  // "/other/a.wav". The same cleaned path is removed below, so check and deletion mean the same
  // name.
  const QString path = QDir::cleanPath(QFileInfo(iFilename).absoluteFilePath());
  // A file inside a storage's folder is the one that has a storage form.
  if (!AdjustSingleFilenameBackward(path).startsWith(QLatin1String("/storages/"), Qt::CaseInsensitive))
    throw Exception(FormatText(
        Translate("The file %s cannot be deleted because it is not located in one of the registered storages."),
        {iFilename}));
  QFile file(path);
  // A file that is already gone is an error as well, since remove() then returns false.
  if (!file.remove()) throw Exception(FormatText(Translate("Error deleting %s: %s"), {path, file.errorString()}));
}
