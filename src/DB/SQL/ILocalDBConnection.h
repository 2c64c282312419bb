#pragma once

#include "Classes/Instance/IDBConnection.h"

class IStrings;

// A database connection whose requests an SQL back end serves inside this process.
class ILocalDBConnection : public virtual IDBConnection {
public:
  static constexpr TGUID IID = "{EE6BB5E8-9A81-4F7E-8453-4A4F6F9B52D3}"_guid;

  // The file names of a storage's items as the database stores them, in order of file name, and the
  // items' IDs in the same order. Raises "Not connected." without the connection.
  virtual void GetFilenamesForStorage(const QString& iStorage, Ref<IStrings>& oFilenames, Ref<IStrings>& oIDs) = 0;
  // UploadFileFromStream for a whole file written beforehand into the storage's folder: it is
  // renamed into its place rather than copied (copied only when the place lies on another disk)
  // and is gone once the upload succeeded; a failed upload leaves it where it was.
  virtual Ref<IFilePlaylistItem> UploadFileByRename(const QString& iWrittenFile, const Ref<IFilePlaylistItem>& iItem,
                                                    const QString& iStorage, const QString& iFilename,
                                                    const QString& iFolder, const QString& iReplaceID,
                                                    TDBOverwritePolicy iPolicy) = 0;
};

// A library in one SQLite file.
class IDBConnectionLite : public virtual ILocalDBConnection {
public:
  static constexpr TGUID IID = "{2393E23B-A05A-452E-BC04-0E87492EC41E}"_guid;

  virtual QString GetFilename() = 0;
  virtual void SetFilename(const QString& iValue) = 0;
  // "", "OFF", "NORMAL" or "FULL", handed to SQLite as it stands.
  virtual QString GetSynchronousMode() = 0;
  virtual void SetSynchronousMode(const QString& iValue) = 0;
};

// A library on a database server.
class IDBConnectionPro : public virtual ILocalDBConnection {
public:
  static constexpr TGUID IID = "{4E49ADFB-2D9C-47A5-9ED5-E4BF4C8883B4}"_guid;

  // The server, for PostgreSQL optionally with ":" and a port.
  virtual QString GetHost() = 0;
  virtual void SetHost(const QString& iValue) = 0;
  virtual QString GetDatabase() = 0;
  virtual void SetDatabase(const QString& iValue) = 0;
};

// Which server a connection talks to, for code whose SQL depends on it (the database tools).
class IDBConnectionProPG : public virtual IDBConnectionPro {
public:
  static constexpr TGUID IID = "{35B4D7D9-856D-4C9B-99C0-81D6FF5511C9}"_guid;
};

class IDBConnectionProMSSQL : public virtual IDBConnectionPro {
public:
  static constexpr TGUID IID = "{62DFC532-1B6A-4863-A658-B06EA5946EB4}"_guid;
};

class IDBConnectionProMySQL : public virtual IDBConnectionPro {
public:
  static constexpr TGUID IID = "{FFB55CC0-0944-42C6-B589-DA7F170D76DF}"_guid;
};
