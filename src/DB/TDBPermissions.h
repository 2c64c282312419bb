#pragma once

#include "DB/IDBPermissions.h"
#include "Classes/Config/TConfigObject.h"
#include "Classes/Formats/IStrings.h"

// The rights of a login (a configured object, as the database server keeps one per user), stored as "DBPermissions" with "UserLevel" (default "Admin"),
// "GeneralPermissions" (default "All") and "Stations" (default empty: every station). A new object
// grants everything.
class TDBPermissions : public TConfigObject, public virtual IDBPermissions {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TDBPermissions(const Ref<IInstanceData>& iInstance);

  TDBUserLevel GetUserLevel() override { return ReadLocked(fUserLevel); }
  void SetUserLevel(TDBUserLevel iValue) override { SetFieldDefault(fUserLevel, iValue); }
  TDBGeneralPermissions GetGeneralPermissions() override { return ReadLocked(fGeneralPermissions); }
  void SetGeneralPermissions(TDBGeneralPermissions iValue) override { SetFieldDefault(fGeneralPermissions, iValue); }
  QString GetStations() override { return ReadLocked(fStations); }
  void SetStations(const QString& iValue) override { SetFieldDefault(fStations, iValue); }
  Ref<IDBPermissions> Intersect(const Ref<IDBPermissions>& iValue) override;
  void RequireUserLevel(const QString& iStation, TDBUserLevel iLevel) override;
  void RequireGeneralPermission(TDBGeneralPermission iPermission) override;

  // Stored as serialisable objects are, without the fields at their defaults.
  void ReadXMLData(const Ref<ISXMLNode>& iNode) override { TSerializableObject::ReadXMLData(iNode); }
  void WriteXMLData(const Ref<ISXMLNode>& iNode, std::uint32_t iFilter) override {
    TSerializableObject::WriteXMLData(iNode, iFilter);
  }
  void ReadPersistentData(const Ref<IPersistentObject>& iObject) override {
    TSerializableObject::ReadPersistentData(iObject);
  }
  void WritePersistentData(std::uint32_t iFilter, const Ref<IPersistentObject>& iObject) override {
    TSerializableObject::WritePersistentData(iFilter, iObject);
  }

  // The pieces of a station text: split at every run of white space holding at most one comma.
  static Ref<IStrings> SplitStations(const QString& iStations);
  // The station text of an intersection whose restrictions share no station: it names none, so
  // every write is refused while reads still pass.
  static const QString kNoStation;

protected:
  // Rebuilds the station list after every change.
  void IncUpdateState() override;

private:
  TDBUserLevel fUserLevel = ulAdmin;
  TDBGeneralPermissions fGeneralPermissions = TDBGeneralPermissions::AllValues();
  QString fStations;
  const Ref<IStrings> fStationsList;
};

// Every right, as connections that reach a database file or server directly report.
class TDBAllPermissions : public TDBPermissions {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TDBPermissions::TDBPermissions;
};
