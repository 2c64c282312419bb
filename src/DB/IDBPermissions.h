#pragma once

#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"
#include "Classes/Serialization/ISerializable.h"

#include <QString>

// What a user of a library database may do. Levels are ordered: a higher one includes every
// lower one.
#define TREVALON_TDBUserLevel(V) \
  V(ulReadOnly, "read-only")     \
  V(ulStudio, "Studio")          \
  V(ulDJ, "DJ")                  \
  V(ulFolderManager, "Folder Manager") \
  V(ulManager, "Manager")        \
  V(ulAdmin, "Administrator")
TREVALON_ENUM(TDBUserLevel, "ul", TREVALON_TDBUserLevel)
using TDBUserLevels = TEnumSet<TDBUserLevel>;

// Rights that do not follow from the level.
#define TREVALON_TDBGeneralPermission(V)                \
  V(gpDownloadFiles, "Export/download audio files") \
  V(gpDeleteFiles, "Delete audio files")
TREVALON_ENUM(TDBGeneralPermission, "gp", TREVALON_TDBGeneralPermission)
using TDBGeneralPermissions = TEnumSet<TDBGeneralPermission>;

// The rights of one login to a library database: a level, general permissions and the stations it
// may write for (empty: every station). Refusals are EDBBackendException with code 403.
class IDBPermissions : public virtual ISerializable {
public:
  static constexpr TGUID IID = "{9010CE8F-2313-48B0-B9EF-3EBE8B5BD97A}"_guid;

  virtual TDBUserLevel GetUserLevel() = 0;
  virtual void SetUserLevel(TDBUserLevel iValue) = 0;
  virtual TDBGeneralPermissions GetGeneralPermissions() = 0;
  virtual void SetGeneralPermissions(TDBGeneralPermissions iValue) = 0;
  // Station IDs separated by commas and/or white space.
  virtual QString GetStations() = 0;
  virtual void SetStations(const QString& iValue) = 0;
  // A new object with the rights that both this object and iValue grant (nil: a clone of this).
  virtual Ref<IDBPermissions> Intersect(const Ref<IDBPermissions>& iValue) = 0;
  // Raises unless the level is at least iLevel and, for a level above read-only on a non-empty
  // station, the station is permitted.
  virtual void RequireUserLevel(const QString& iStation, TDBUserLevel iLevel) = 0;
  virtual void RequireGeneralPermission(TDBGeneralPermission iPermission) = 0;
};
