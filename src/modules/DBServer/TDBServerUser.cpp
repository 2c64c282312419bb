/*
 * Stores a user's login, password digest, description and permissions as persistent fields, and
 * checks a login attempt against them. ClassInfo ties the fields to their stored names, and the
 * constructor applies the field defaults declared there.
 */
#include "modules/DBServer/TDBServerUser.h"

#include "DB/TDBPermissions.h"
#include "Classes/Serialization/PersistentFields.h"

#include <QCryptographicHash>

// Built once, at the first call. The quoted names are those in stored configurations, so renaming
// one cuts off the values saved under it.
const TInstanceObjectClass& TDBServerUser::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDBServerUser, TConfigObject>(
      QStringLiteral("TDBServerUser"),
      {ClassTypeDescriptionAttribute(QStringLiteral("DBServer user")),
       PersistentXMLNodeNameAttribute(QStringLiteral("DBServerUser")),
       PersistentFieldsAttribute({PersistentString(&TDBServerUser::fLogin, QStringLiteral("Login")),
                                  PersistentString(&TDBServerUser::fPassword, QStringLiteral("Password")),
                                  PersistentString(&TDBServerUser::fDescription, QStringLiteral("Description")),
                                  PersistentSerializable(&TDBServerUser::fPermissions, QStringLiteral("Permissions"))})});
  return info;
}

TDBServerUser::TDBServerUser(const Ref<IInstanceData>& iInstance)
    : TConfigObject(iInstance), fPermissions(MakeRef<TDBPermissions>(iInstance)) {
  ApplyFieldDefaults(ClassInfo());
}

Ref<IDBPermissions> TDBServerUser::GetPermissions() {
  return Supports<IDBPermissions>(fPermissions);
}

// One read lock covers both comparisons, so login and digest come from the same state. Both are
// case-sensitive.
bool TDBServerUser::Authenticate(const QString& iLogin, const QString& iPassword) {
  TReadGuard guard(*this);
  return iLogin == fLogin && PasswordDigest(iPassword) == fPassword;
}

// MD5 of the UTF-8 bytes as 32 lower-case hex digits. Stored values are compared as text, so
// another format would lock out existing users.
QString TDBServerUser::PasswordDigest(const QString& iPassword) {
  return QString::fromLatin1(QCryptographicHash::hash(iPassword.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString TDBServerUser::DoGetCaption() {
  return fDescription.isEmpty() ? fLogin : QStringLiteral("%1 (%2)").arg(fLogin, fDescription);
}
