#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Serialization/ISerializable.h"

#include <QString>

// The version record of a playlist the library database stores for a station, an hour slot and a
// sub-playlist: the version text, who saved it last, on which computer and when. An empty record
// stands for a playlist without stored version (never saved, or content from elsewhere).
class IPlaylistVersionInfo : public virtual ISerializable {
public:
  static constexpr TGUID IID = "{8427E442-9A4A-4B1B-909F-B06D5DB7D169}"_guid;

  // Compared as text, for equality only.
  virtual QString GetVersion() = 0;
  virtual void SetVersion(const QString& iValue) = 0;
  virtual QString GetEditUser() = 0;
  virtual void SetEditUser(const QString& iValue) = 0;
  virtual QString GetEditComputer() = 0;
  virtual void SetEditComputer(const QString& iValue) = 0;
  // The time of the last save; 0 when not set.
  virtual TDateTime GetEditTime() = 0;
  virtual void SetEditTime(TDateTime iValue) = 0;
};
