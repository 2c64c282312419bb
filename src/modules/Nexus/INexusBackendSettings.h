#pragma once

#include "modules/Nexus/NexusTypes.h"
#include "Classes/Config/IConfigObject.h"

#include <QString>

// A configured scheduling server (shown to users as a "Nexus API"): where it is, how to log in,
// where its song files lie, and per station type which server database to address and which server
// field holds which item property. Every operation takes the object's lock itself.
class INexusBackendSettings : public virtual IConfigObject {
public:
  static constexpr TGUID IID = "{261AB9DC-EC35-48CC-A6D3-649FAD4DCCDF}"_guid;

  virtual QString GetURL() = 0;
  virtual void SetURL(const QString& iValue) = 0;
  virtual QString GetUser() = 0;
  virtual void SetUser(const QString& iValue) = 0;
  virtual QString GetPassword() = 0;
  virtual void SetPassword(const QString& iValue) = 0;
  // The folder under which the server's song file names are relative.
  virtual QString GetAudioPath() = 0;
  virtual void SetAudioPath(const QString& iValue) = 0;
  // A second folder (a cache of the audio files); edited, not read by the integration.
  virtual QString GetCacheAudioPath() = 0;
  virtual void SetCacheAudioPath(const QString& iValue) = 0;
  // A copy, taken under the read lock.
  virtual TNexusStationConfig GetStationConfig(TNexusStationType iType) = 0;
  // Stores a copy and marks the object changed only when anything differs.
  virtual void SetStationConfig(TNexusStationType iType, const TNexusStationConfig& iConfig) = 0;
  // The URL with user and password as its user information.
  virtual QString GetFullURL() = 0;
  // The field of the first attribute entry of that station type named exactly iName; 0 when none.
  virtual int GetAttributeFieldID(TNexusStationType iType, const QString& iName) = 0;
};
