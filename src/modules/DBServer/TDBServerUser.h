#pragma once

#include "modules/DBServer/IDBServerUser.h"
#include "Classes/Config/TConfigObject.h"

// A database server user as older configurations stored one ("DBServerUser"): "Login",
// "Password" (the digest), "Description" and the nested "Permissions". Its caption is
// "login (description)", or the login alone.
class TDBServerUser : public TConfigObject, public virtual IDBServerUser {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TDBServerUser(const Ref<IInstanceData>& iInstance);

  QString GetLogin() override { return ReadLocked(fLogin); }
  void SetLogin(const QString& iValue) override { SetFieldDefault(fLogin, iValue); }
  QString GetPassword() override { return ReadLocked(fPassword); }
  void SetPassword(const QString& iValue) override { SetFieldDefault(fPassword, PasswordDigest(iValue)); }
  QString GetDescription() override { return ReadLocked(fDescription); }
  void SetDescription(const QString& iValue) override { SetFieldDefault(fDescription, iValue); }
  Ref<IDBPermissions> GetPermissions() override;
  bool Authenticate(const QString& iLogin, const QString& iPassword) override;

  static QString PasswordDigest(const QString& iPassword);

protected:
  QString DoGetCaption() override;

private:
  QString fLogin;
  QString fPassword;
  QString fDescription;
  Ref<ISerializable> fPermissions;
};
