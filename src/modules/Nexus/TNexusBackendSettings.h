#pragma once

#include "modules/Nexus/INexusBackendSettings.h"
#include "Classes/Config/TConfigObject.h"

#include <array>

// A configured scheduling server (class ID "NexusBackendSettings"). Beside the persistent fields
// "URL", "User", "Password", "AudioPath" and "CacheAudioPath", the two station configurations are
// stored per station type with the prefix "Default_" or "Master_": "ID", "FixedField_<key>" per
// fixed field and "Attribute_<name>" per attribute entry (the server field identifier).
class TNexusBackendSettings : public TConfigObject, public virtual INexusBackendSettings {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // A local server on port 8080.
  static inline const QString kDefaultURL = QStringLiteral("http://localhost:8080/");

  explicit TNexusBackendSettings(const Ref<IInstanceData>& iInstance);

  QString GetURL() override { return ReadLocked(fURL); }
  void SetURL(const QString& iValue) override { SetFieldDefault(fURL, iValue); }
  QString GetUser() override { return ReadLocked(fUser); }
  void SetUser(const QString& iValue) override { SetFieldDefault(fUser, iValue); }
  QString GetPassword() override { return ReadLocked(fPassword); }
  void SetPassword(const QString& iValue) override { SetFieldDefault(fPassword, iValue); }
  QString GetAudioPath() override { return ReadLocked(fAudioPath); }
  void SetAudioPath(const QString& iValue) override { SetFieldDefault(fAudioPath, iValue); }
  QString GetCacheAudioPath() override { return ReadLocked(fCacheAudioPath); }
  void SetCacheAudioPath(const QString& iValue) override { SetFieldDefault(fCacheAudioPath, iValue); }
  TNexusStationConfig GetStationConfig(TNexusStationType iType) override;
  void SetStationConfig(TNexusStationType iType, const TNexusStationConfig& iConfig) override;
  QString GetFullURL() override;
  int GetAttributeFieldID(TNexusStationType iType, const QString& iName) override;

protected:
  // "%s - %s" with the URL and the Default station identifier.
  QString DoGetCaption() override;
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;

private:
  TNexusStationConfig& Station(TNexusStationType iType) { return fStations[static_cast<std::size_t>(iType)]; }

  QString fURL;
  QString fUser;
  QString fPassword;
  QString fAudioPath;
  QString fCacheAudioPath;
  std::array<TNexusStationConfig, kNexusStationTypeCount> fStations;
};
