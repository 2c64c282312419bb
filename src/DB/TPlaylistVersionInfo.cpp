/*
 * Declares how a playlist's version record is stored: who edited it, on which computer, when, and
 * as which version. The constructor only applies the declared defaults; filling in the values is
 * left to the caller.
 */
#include "DB/TPlaylistVersionInfo.h"

#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TPlaylistVersionInfo::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TPlaylistVersionInfo, TSerializableObject>(
      QStringLiteral("TPlaylistVersionInfo"),
      {PersistencyUseClassNameAttribute(false),
       PersistentFieldsAttribute({
           PersistentString(&TPlaylistVersionInfo::fVersion, QStringLiteral("Version")),
           PersistentString(&TPlaylistVersionInfo::fEditUser, QStringLiteral("EditUser")).AsXMLAttribute(),
           PersistentString(&TPlaylistVersionInfo::fEditComputer, QStringLiteral("EditComputer")).AsXMLAttribute(),
           PersistentDateTime(&TPlaylistVersionInfo::fEditTime, QStringLiteral("EditTime")).AsXMLAttribute(),
       })});
  return info;
}

TPlaylistVersionInfo::TPlaylistVersionInfo(const Ref<IInstanceData>& iInstance) : TSerializableObject(iInstance) {
  // Uses the same field list that reading and writing go by, so a new record starts with the
  // values that count as defaults there.
  ApplyFieldDefaults(ClassInfo());
}
