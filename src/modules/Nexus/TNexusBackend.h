#pragma once

#include "modules/Nexus/INexusBackendSettings.h"
#include "modules/Nexus/NexusRequests.h"
#include "modules/Nexus/NexusTypes.h"
#include "modules/Nexus/TSong.h"
#include "Classes/Objects/TInstanceObject.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class IPlaylistItem;

// Lets the caller of a song query add filter elements to its "query" element.
using TQueryCallback = std::function<void(const Ref<ISXMLNode>& iQuery)>;

// The client of one configured scheduling server for one job (a connection, an export, an import
// run). It works on a copy of the settings made at construction, so later edits of the configured
// server do not reach it, and holds no connection between requests: each request blocks the
// calling thread until the reply or the read time-out. Not reference counted: whoever creates it
// (Create) owns it.
class TNexusBackend : public TInstanceObject {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  static bool IsRefCountedClass() { return false; }

  struct TFree {
    void operator()(TNexusBackend* iBackend) const { iBackend->Free(); }
  };
  using TOwner = std::unique_ptr<TNexusBackend, TFree>;
  static TOwner Create(const Ref<IInstanceData>& iInstance, const Ref<INexusBackendSettings>& iSettings);

  TNexusBackend(const Ref<IInstanceData>& iInstance, const Ref<INexusBackendSettings>& iSettings);

  // The client's own copy of the settings.
  const Ref<INexusBackendSettings>& Settings() const { return fSettings; }

  // A request of the command to the identifier of that station type.
  TNexusRequest PrepareRequest(const QString& iCommand, TNexusStationType iStationType);
  // SendRequest to the settings' full URL.
  TNexusReply PerformRequest(const TNexusRequest& iRequest, bool iIgnoreContents);
  // Adds "fields" under the contents: a "field" with "id" per fixed field of the set (in
  // enumeration order) and, when asked, per attribute entry (in configured order) that the
  // station type maps to a non-zero identifier.
  void AddFieldsToRequest(const TNexusRequest& iRequest, TNexusStationType iStationType, TNexusFixedFields iFields,
                          bool iIncludeAttributes);
  // A song read from a "song" element with the station type's mapping; unmapped fields and fields
  // the element lacks are empty, fields no mapping names are ignored.
  TSong CreateSongFromXML(const Ref<ISXMLNode>& iSong, TNexusStationType iStationType);
  // "getSongsByQuery" to the Default station, sorted by artist and title: one song per returned
  // "songList/song", in their order, read with the station type's mapping.
  std::vector<TSong> QuerySongs(const TQueryCallback& iQuery, TNexusStationType iStationType,
                                TNexusFixedFields iFields, bool iIncludeAttributes);
  // The song an item makes (no song identifier).
  TSong PlaylistItemToSong(const Ref<IPlaylistItem>& iItem);
  // Creates the song on the server ("importSongs"), without Category, Regionalized and ColorKey.
  void ImportSong(const TSong& iSong, TNexusFixedFields iFields, bool iIncludeAttributes);
  // Updates the server's song iSongID ("updateSongs"), without the keyword fields, Category,
  // Regionalized and ColorKey.
  void SaveSong(const QString& iSongID, const TSong& iSong, TNexusFixedFields iFields, bool iIncludeAttributes);

private:
  // The Master station when its identifier is set, else the Default one.
  TNexusStationType WritingStationType();
  // A new song without identifier, an existing one with it.
  void WriteSong(const QString& iCommand, const std::optional<QString>& iSongID, const TSong& iSong, TNexusFixedFields iFields,
                 bool iIncludeAttributes);

  Ref<INexusBackendSettings> fSettings;
};
