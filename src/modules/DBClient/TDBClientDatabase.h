#pragma once

#include "DB/TBaseDBConnection.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Instance/IDBClientDatabase.h"

// A library database reached through a database server ("DBClient" in the database list): its
// back ends speak the protocol over HTTP(S) to "http[s]://Host:Port<Path>/api/v1" with the bearer
// token. Items name the files of the server's storages "dbserver:<database ID>:<storage>:<path>";
// the connection turns such names into URLs for the file manager, and dates, deletes and uploads
// them on the server. Settings "Host", "Port" (8840), "Path", "UseSSL" and "Token"; a change
// reconnects, back ends made before keep their URL.
class TDBClientDatabase : public TBaseDBConnection, public virtual IDBClientDatabase {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TDBClientDatabase(const Ref<IInstanceData>& iInstance);
  ~TDBClientDatabase() override;

  QString GetHost() { return ReadLocked(fHost); }
  void SetHost(const QString& iValue) { SetField(fHost, kLoginChanged, iValue); }
  int GetPort() { return ReadLocked(fPort); }
  void SetPort(int iValue) { SetField(fPort, kLoginChanged, iValue); }
  QString GetPath() { return ReadLocked(fPath); }
  void SetPath(const QString& iValue) { SetField(fPath, kLoginChanged, iValue); }
  bool GetUseSSL() { return ReadLocked(fUseSSL); }
  void SetUseSSL(bool iValue) { SetField(fUseSSL, kLoginChanged, iValue); }
  QString GetToken() { return ReadLocked(fToken); }
  void SetToken(const QString& iValue) { SetField(fToken, kLoginChanged, iValue); }

  TDBCapabilities GetDBCapabilities() override { return {dbcStorageRedirection}; }
  // The base URL of the settings, with the token as credentials.
  QString BaseURL();

  bool ResolveDBUrl(const QString& iFilename, bool iAbsolute, QString& oURL) override;
  // The file's modification time on the server; false without one, and without a request for a
  // name of another database.
  bool GetFileDate(const QString& iFilename, TDateTime& oDate) override;
  // "Invalid file URL." for a name that is no file of this database.
  void DeleteFile(const QString& iFilename) override;
  // A multipart upload to the storage; "%s (%s)" (reply, status) when the server refuses, raised as
  // EFileExists when the file is in the library already, "Invalid upload reply" for a reply that
  // is no item.
  Ref<IFilePlaylistItem> UploadFileFromStream(QIODevice& iStream, qint64 iLength, const Ref<IFilePlaylistItem>& iItem,
                                              const QString& iStorage, const QString& iFilename,
                                              const QString& iFolder, const QString& iReplaceID,
                                              TDBOverwritePolicy iPolicy,
                                              const Ref<IProgressIndicator>& iProgress) override;

protected:
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;
  Ref<IDBPermissions> GetLoginPermissions() override;
  // The token in the URL names the user: the login is not used.
  Ref<IDBBackend> CreateBackend(const QString& iUser, const QString& iPassword) override;

private:
  int ReadTimeout();

  QString fHost;
  std::int32_t fPort = 8840;
  QString fPath;
  bool fUseSSL = false;
  QString fToken;
};
