#pragma once

#include "Playlist/IExtPlaylistImporter.h"

#include <QString>

// The playlist importer that fetches an hour's schedule from a scheduling server ("Nexus"). The
// server is named by its URL and its Default station identifier.
class INexusExtPlaylistImporter : public virtual IExtPlaylistImporter {
public:
  static constexpr TGUID IID = "{485C0F5C-C12D-438C-AA81-986D66C09CAC}"_guid;

  virtual QString GetBackendURL() = 0;
  virtual void SetBackendURL(const QString& iValue) = 0;
  virtual QString GetBackendStation() = 0;
  virtual void SetBackendStation(const QString& iValue) = 0;
};
