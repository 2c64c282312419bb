#pragma once

#include "DB/IPlaylistVersionInfo.h"
#include "Classes/Serialization/TSerializableObject.h"

// A playlist's version record: "Version" as a child element, "EditUser", "EditComputer" and
// "EditTime" as attributes (in JSON four members of one object), no class name. Every field at its
// default is left out, so a new record saves as an empty object.
class TPlaylistVersionInfo : public TSerializableObject, public virtual IPlaylistVersionInfo {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TPlaylistVersionInfo(const Ref<IInstanceData>& iInstance);

  QString GetVersion() override { return ReadLocked(fVersion); }
  void SetVersion(const QString& iValue) override { SetFieldDefault(fVersion, iValue); }
  QString GetEditUser() override { return ReadLocked(fEditUser); }
  void SetEditUser(const QString& iValue) override { SetFieldDefault(fEditUser, iValue); }
  QString GetEditComputer() override { return ReadLocked(fEditComputer); }
  void SetEditComputer(const QString& iValue) override { SetFieldDefault(fEditComputer, iValue); }
  TDateTime GetEditTime() override { return ReadLocked(fEditTime); }
  void SetEditTime(TDateTime iValue) override { SetFieldDefault(fEditTime, iValue); }

private:
  QString fVersion;
  QString fEditUser;
  QString fEditComputer;
  TDateTime fEditTime = 0;
};
