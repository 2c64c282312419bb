#pragma once

#include "Classes/Config/IConfigObject.h"

class IDBPermissions;

// A user of a database server as older configurations kept them: login, password digest,
// description and database rights. The server itself authenticates through the user store.
class IDBServerUser : public virtual IConfigObject {
public:
  static constexpr TGUID IID = "{E73DA8AF-E5B1-48FF-B5FB-B212AF76ACD4}"_guid;

  virtual QString GetLogin() = 0;
  virtual void SetLogin(const QString& iValue) = 0;
  // The lower-case hexadecimal MD5 digest of the password's UTF-8 bytes.
  virtual QString GetPassword() = 0;
  // Stores the digest of the password given.
  virtual void SetPassword(const QString& iValue) = 0;
  virtual QString GetDescription() = 0;
  virtual void SetDescription(const QString& iValue) = 0;
  virtual Ref<IDBPermissions> GetPermissions() = 0;
  // Whether the login is this user's (letter case significant) and the password's digest his.
  virtual bool Authenticate(const QString& iLogin, const QString& iPassword) = 0;
};
