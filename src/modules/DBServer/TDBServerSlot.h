#pragma once

#include "modules/DBServer/IDBServerSlot.h"
#include "modules/DBServer/TDBServerBackendPool.h"
#include "DB/SQL/ILocalDBConnection.h"
#include "Classes/Config/TConfigObject.h"

#include <QHash>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class IDBPermissions;
class TBaseRESTServer;
class TRESTChunkedResponse;
struct TDBRequest;
struct TAuthInfo;
struct TRESTRequestInfo;
struct TRESTResponseInfo;

// Serves one local library database over HTTP and HTTPS under "/api/v1" to remote database
// connections. Users authenticate through the user store "auth.db" in the scope "DBServer_" and the
// database's unique ID; their permission text there is the JSON form of their database rights.
// Requests are answered by back ends taken from a pool, several at once on the server's connection
// threads. Settings live in the configuration category "dbserver", section "Database " and the
// unique ID (LoadSettings, SaveSettings).
//
// The log keeps the newest kMaxLogLines lines under a lock of its own (connection threads write it
// while a restart waits for them under the slot's lock); each line is also sent to the observers
// as "DBSERVERSLOT_LOG" and handed to the log sink.
class TDBServerSlot : public TConfigObject, public virtual IDBServerSlot {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  static constexpr int kMaxLogLines = 1000;
  static constexpr const char* kConfigCategory = "dbserver";
  static constexpr const char* kLogMessage = "DBSERVERSLOT_LOG";
  static constexpr std::size_t kMaxConnectionsPerAddress = 64;
  // The largest upload body taken (413 above); it is written to a temporary file as it arrives,
  // never held in memory.
  static constexpr std::size_t kMaxUploadBytes = std::size_t(16) * 1024 * 1024 * 1024;
  // The items of a page of the whole item list: what the server holds of a list answer at a time.
  static constexpr int kListPageItems = 500;

  // Opens the user store (raises its errors). The slot starts disabled.
  TDBServerSlot(const Ref<IInstanceData>& iInstance, const Ref<ILocalDBConnection>& iDatabase);
  ~TDBServerSlot() override;

  TRESTServerMode GetServerMode() override { return ReadLocked(fServerMode); }
  void SetServerMode(TRESTServerMode iValue) override { SetField(fServerMode, kRestartChanged, iValue); }
  int GetPort() override { return ReadLocked(fPort); }
  void SetPort(int iValue) override { SetField(fPort, kRestartChanged, iValue); }
  int GetSSLPort() override { return ReadLocked(fSSLPort); }
  void SetSSLPort(int iValue) override { SetField(fSSLPort, kRestartChanged, iValue); }
  QString GetSSLCertificateFile() override { return ReadLocked(fSSLCertificateFile); }
  void SetSSLCertificateFile(const QString& iValue) override { SetField(fSSLCertificateFile, kRestartChanged, iValue); }
  QString GetSSLKeyFile() override { return ReadLocked(fSSLKeyFile); }
  void SetSSLKeyFile(const QString& iValue) override { SetField(fSSLKeyFile, kRestartChanged, iValue); }
  QString GetSSLRootCertificateFile() override { return ReadLocked(fSSLRootCertificateFile); }
  void SetSSLRootCertificateFile(const QString& iValue) override {
    SetField(fSSLRootCertificateFile, kRestartChanged, iValue);
  }
  int GetMaxCachedConnections() override { return ReadLocked(fMaxCachedConnections); }
  void SetMaxCachedConnections(int iValue) override { SetField(fMaxCachedConnections, kRestartChanged, iValue); }
  Ref<ILocalDBConnection> GetDatabase() override { return fDatabase; }
  Ref<IStrings> GetLog() override;

  // The configuration section of the served database: "Database " and its unique ID.
  QString SettingsSection();
  // The scope of the user store that the server's users hold: "DBServer_" and the unique ID.
  QString AuthScope() const;
  void LoadSettings();
  void SaveSettings();

  // iError marks a failure of the server itself (one it cannot serve on), not a request's.
  void AddLog(const QString& iText, bool iError = false);
  // Receives every log line on the thread that wrote it (the headless front end's system log).
  void SetLogSink(std::function<void(const QString& iText, bool iError)> iSink);
  // The ports the listeners are bound to (0 when closed): the settings' ports, or the system's
  // choice for a port setting of 0.
  int BoundPort() const;
  int BoundSSLPort() const;
  // How many requests found no idle back end.
  int PoolMisses() const { return fPool.Misses(); }

protected:
  void DoActivate() override;
  void DoDeactivate() override;

private:
  void HandleAPIRequest(TRESTRequestInfo& ioRequest, const TAuthInfo& iAuthInfo, TRESTResponseInfo& oResponse);
  // The rights of the user's permission text; read-only without general permissions for an empty
  // text, refused (403) for text that is no permission object.
  Ref<IDBPermissions> UserPermissions(const TAuthInfo& iAuthInfo);
  // A request under "/api/v<version>"; iPath is what follows the version.
  void ServeRequest(const TRESTRequestInfo& iRequest, int iVersion, const QString& iPath,
                    const Ref<IDBPermissions>& iPermissions, TRESTResponseInfo& oResponse);
  void ServeFile(const TRESTRequestInfo& iRequest, const QString& iStorage, const QString& iPath,
                 const Ref<IStrings>& iParameters, const Ref<IDBPermissions>& iPermissions,
                 TRESTResponseInfo& oResponse);
  void ServeUpload(const TRESTRequestInfo& iRequest, const QString& iStorage,
                   const Ref<IDBPermissions>& iPermissions, TRESTResponseInfo& oResponse);
  // The item list of iIDs (in their order) sent while it is read, a page of kListPageItems items per
  // request of iListRequest's kind, each page written before the next is read.
  void SendItemList(TRESTChunkedResponse& ioResponse, const TDBRequest& iListRequest, const QList<int>& iIDs,
                    TRESTResponseInfo& oResponse);
  QString StorageLocation(const QString& iStorage) const;
  void ReadStorages();

  const Ref<ILocalDBConnection> fDatabase;
  std::unique_ptr<TBaseRESTServer> fServer;
  TDBServerBackendPool fPool;

  TRESTServerMode fServerMode = smHTTP;
  std::int32_t fPort = 8840;
  std::int32_t fSSLPort = 9840;
  QString fSSLCertificateFile;
  QString fSSLKeyFile;
  QString fSSLRootCertificateFile;
  std::int32_t fMaxCachedConnections = 5;

  // Written only while the listeners are closed (activation), read by the connection threads
  // without the slot's lock, which a restart holds while it waits for them.
  QHash<QString, QString> fStorageLocations;
  std::atomic<int> fServedMaxCachedConnections{5};

  std::mutex fLogMutex;
  QStringList fLog;
  std::function<void(const QString& iText, bool iError)> fLogSink;
};
