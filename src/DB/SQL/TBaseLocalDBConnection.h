#pragma once

#include "DB/SQL/ILocalDBConnection.h"
#include "DB/TBaseDBConnection.h"
#include "Classes/SQL/ISQLConnection.h"

#include <functional>

// A connection whose requests an SQL back end of its dialect (SQLDBBackends.h) serves inside the
// process, over a connection of the SQL layer that each kind opens from its settings. Every login
// has every right here: what a login may do is the database server's business.
//
// The schema version is checked when the back end is created (TSQLDBBackend): a library that is not
// at version 24 fails the connect with the back end's text ("Unable to retrieve schema version",
// "Invalid schema version (found %d, need %d). …").
//
// Stores "ExtraConnectionOptions", text appended to the connection string as written (further
// driver settings, each ended by ";"), after the keys of TBaseDBConnection.
class TBaseLocalDBConnection : public TBaseDBConnection, public virtual ILocalDBConnection {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // iDialect: the back end's dialect key ("sqlite", "pg", "mssql", "mysql").
  TBaseLocalDBConnection(const Ref<IInstanceData>& iInstance, const QString& iDialect);

  QString GetExtraConnectionOptions() { return ReadLocked(fExtraConnectionOptions); }
  void SetExtraConnectionOptions(const QString& iValue) { SetField(fExtraConnectionOptions, kLoginChanged, iValue); }

  void GetFilenamesForStorage(const QString& iStorage, Ref<IStrings>& oFilenames, Ref<IStrings>& oIDs) override;
  // Deletes a file inside one of the storages: "The file %s cannot be deleted because it is not a
  // local file.", "… because it is not located in one of the registered storages." or "Error
  // deleting %s: %s" otherwise.
  void DeleteFile(const QString& iFilename) override;
  // Writes the stream as iFilename into the storage's folder and saves the item with it
  // (TBaseLocalDBConnection_Upload.cpp): a file the library knows already is numbered (opRename),
  // takes the known item's place (opReplace) or refuses with EFileExists (opSkip); iReplaceID names
  // a placeholder (dummy or error) item that takes the file.
  Ref<IFilePlaylistItem> UploadFileFromStream(QIODevice& iStream, qint64 iLength, const Ref<IFilePlaylistItem>& iItem,
                                              const QString& iStorage, const QString& iFilename,
                                              const QString& iFolder, const QString& iReplaceID,
                                              TDBOverwritePolicy iPolicy,
                                              const Ref<IProgressIndicator>& iProgress) override;
  Ref<IFilePlaylistItem> UploadFileByRename(const QString& iWrittenFile, const Ref<IFilePlaylistItem>& iItem,
                                            const QString& iStorage, const QString& iFilename, const QString& iFolder,
                                            const QString& iReplaceID, TDBOverwritePolicy iPolicy) override;

protected:
  Ref<IDBPermissions> GetLoginPermissions() override { return fPermissions; }
  Ref<IDBBackend> CreateBackend(const QString& iUser, const QString& iPassword) override;
  // The open SQL connection of the settings and the login, or raises.
  virtual Ref<ISQLConnection> OpenSQLConnection(const QString& iUser, const QString& iPassword) = 0;

private:
  // The upload's checks and naming, iStore putting the file at the target it is given (replacing a
  // file there only with iReplace), and the item's save.
  Ref<IFilePlaylistItem> StoreUpload(const std::function<void(const QString& iTarget, bool iReplace)>& iStore,
                                     const Ref<IFilePlaylistItem>& iItem, const QString& iStorage,
                                     const QString& iFilename, const QString& iFolder, const QString& iReplaceID,
                                     TDBOverwritePolicy iPolicy);

  // Raises EInvalidRequest "Invalid folder: %s" unless the library folder exists (or is none).
  void RequireFolder(const QString& iFolder);

  const QString fDialect;
  const Ref<IDBPermissions> fPermissions;
  QString fExtraConnectionOptions;
};
