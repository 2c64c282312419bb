/*
 * Asks the scheduling server for the elements of a slot and builds a playlist from them in the
 * order of the reply. The stored URL and station only select one of the core module's configured
 * servers, which supplies the credentials and field mappings. Errors come in two kinds: a failed
 * server lookup or request ends the import with an exception, while a failure at a single song is
 * caught in the loop and costs only that item.
 */
#include "modules/Nexus/TNexusExtPlaylistImporter.h"

#include "modules/Nexus/INexusModule.h"
#include "Classes/Base/TimeText.h"
#include "modules/Nexus/TNexusBackend.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDatabase.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Serialization/PersistentFields.h"

namespace {

// The song element of the reply with that identifier; none when the reply lacks it.
Ref<ISXMLNode> FindSong(const Ref<ISXMLNode>& iContents, const QString& iSongID) {
  // Schedule elements name their song by identifier only; its data stands once in a separate list
  // of the same reply, which is searched anew for each song element.
  const Ref<ISXMLNodeList> songs = iContents->SelectNodes(QStringLiteral("songList/song"));
  for (int i = 0; i < songs->GetCount(); ++i)
    if (songs->GetItem(i)->GetAttribute(QStringLiteral("songId")) == iSongID) return songs->GetItem(i);
  return {};
}

Ref<IPlaylistItem> DummyItem(const Ref<IInstanceData>& iInstance, const QString& iTitle, const QString& iArtist = {}) {
  const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(iInstance);
  item->SetTitle(iTitle);
  // Without an artist the item keeps whatever the factory gave it.
  if (!iArtist.isEmpty()) item->SetArtist(iArtist);
  return item;
}

}  // namespace

const TInstanceObjectClass& TNexusExtPlaylistImporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TNexusExtPlaylistImporter, TBaseConfigObject>(
      QStringLiteral("TNexusExtPlaylistImporter"),
      {ClassIDAttribute(QStringLiteral("Nexus")), ClassDescriptionAttribute(QStringLiteral("MusicMaster Nexus")),
       PersistentFieldsAttribute(
           {PersistentString(&TNexusExtPlaylistImporter::fBackendURL, QStringLiteral("BackendURL")),
            PersistentString(&TNexusExtPlaylistImporter::fBackendStation, QStringLiteral("BackendStation"))})});
  return info;
}

TNexusExtPlaylistImporter::TNexusExtPlaylistImporter(const Ref<IInstanceData>& iInstance)
    : TBaseConfigObject(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

Ref<IPlaylist> TNexusExtPlaylistImporter::GetPlaylist(TDateTime iSlot, int, int,
                                                      const TReferenceDatabase& iReferenceDatabase, TFileImportTasks) {
  const Ref<IPlaylist> playlist = CreatePlaylist(Instance());
  // The lookup throws when no configured server has this URL and station, which ends the import
  // before a request is prepared.
  const TNexusBackend::TOwner backend = TNexusBackend::Create(
      Instance(), GetModule<INexusModule>(Instance(), true)->GetBackends()->FindByURLAndStation(GetBackendURL(),
                                                                                                GetBackendStation()));
  const TNexusRequest request = backend->PrepareRequest(QStringLiteral("getSchedule"), nstDefault);
  request.Contents->AddChild(QStringLiteral("startTime"), DateTimeToISO(iSlot, true));
  request.Contents->AddChild(QStringLiteral("endTime"), DateTimeToISO(iSlot, true));
  // Only the ID field is requested because nothing else is read from the songs below. Using
  // another field there means adding it here as well.
  backend->AddFieldsToRequest(request, nstDefault, {nffID}, false);
  const TNexusReply reply = backend->PerformRequest(request, false);

  // May be empty. That is checked only when a song needs the database, so a schedule without songs
  // imports without one.
  const auto database = Supports<IDatabase>(iReferenceDatabase);
  const Ref<ISXMLNodeList> elements = reply.Contents->SelectNodes(QStringLiteral("schedule/element"));
  for (int i = 0; i < elements->GetCount(); ++i) {
    const Ref<ISXMLNode> element = elements->GetItem(i);
    // Class "M" marks the elements that refer to a song; the others have no library item to look
    // up.
    if (element->GetAttribute(QStringLiteral("class")) != QLatin1String("M")) {
      playlist->Add(DummyItem(Instance(), element->GetNodeText()));
      continue;
    }
    const QString songID = element->GetAttribute(QStringLiteral("songId"));
    Ref<IPlaylistItem> item;
    // The try block encloses a single element, so the loop goes on with the next one after a
    // failure.
    try {
      const Ref<ISXMLNode> song = FindSong(reply.Contents, songID);
      if (!song) throw Exception(FormatText(Translate("Song %s is not in the schedule's song list"), {songID}));
      if (!database) throw Exception(Translate("No reference database"));
      // Two identifiers are in play: songId is the server's own, while the ID field holds the
      // library's. A song with songId 17 and the ID field 4711 is created from 4711.
      item = database->CreatePlaylistItem(backend->CreateSongFromXML(song, nstDefault).Value(nffID));
    } catch (const std::exception& e) {
      const QString message = QString::fromUtf8(e.what());
      // The logger may be missing; the placeholder is added either way.
      if (const Ref<ILogger> logger = Instance()->GetLogger())
        logger->SystemLog(lcWarning, FormatText(Translate("Error loading song %s: %s"), {songID, message}), false);
      // The placeholder keeps the song's position, so the playlist still has one item per schedule
      // element.
      item = DummyItem(Instance(), message, Translate("Error"));
    }
    playlist->Add(item);
  }
  return playlist;
}
