#pragma once

#include "Classes/Config/IConfigObject.h"
#include "Classes/Formats/TrevalonTypes.h"

class ILocalDBConnection;
class IStrings;

// One library database served over HTTP and HTTPS: the listeners' settings, the number of idle back
// ends kept, the served connection and the newest lines of the server's log. A change of a setting
// while the slot runs restarts it.
class IDBServerSlot : public virtual IConfigObject {
public:
  static constexpr TGUID IID = "{48F28EA8-CBAB-46D0-9056-76A64DBA22F9}"_guid;

  virtual TRESTServerMode GetServerMode() = 0;
  virtual void SetServerMode(TRESTServerMode iValue) = 0;
  virtual int GetPort() = 0;
  virtual void SetPort(int iValue) = 0;
  virtual int GetSSLPort() = 0;
  virtual void SetSSLPort(int iValue) = 0;
  virtual QString GetSSLCertificateFile() = 0;
  virtual void SetSSLCertificateFile(const QString& iValue) = 0;
  virtual QString GetSSLKeyFile() = 0;
  virtual void SetSSLKeyFile(const QString& iValue) = 0;
  virtual QString GetSSLRootCertificateFile() = 0;
  virtual void SetSSLRootCertificateFile(const QString& iValue) = 0;
  virtual int GetMaxCachedConnections() = 0;
  virtual void SetMaxCachedConnections(int iValue) = 0;
  virtual Ref<ILocalDBConnection> GetDatabase() = 0;
  // A copy of the log's lines, oldest first.
  virtual Ref<IStrings> GetLog() = 0;
};
