/*
 * Exports library items to one chosen scheduling server. The constructor takes a private snapshot
 * of the enabled servers, SetupInteractive writes the chosen one into the settings as URL and
 * station, and ExportItems finds it again in the same snapshot by these two values. The export
 * first asks the server for the songs that carry a library ID, then goes through the items and
 * creates or updates each according to that table. The two derived classes differ only in the
 * update flag and their class registration.
 */
#include "modules/Nexus/TBaseNexusDBLibraryExporter.h"

#include "modules/Nexus/INexusModule.h"
#include "modules/Nexus/TNexusBackend.h"
#include "DB/Exchange/ILibraryExportDialogs.h"
#include "DB/Exchange/ProgressScope.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Objects/TAttribute.h"

#include <QHash>

namespace {

// These two keys link SetupInteractive, which writes them, with ExportItems, which reads them.
// Settings stored under other names would no longer find their server.
const QString kBackendURLKey = QStringLiteral("BackendURL");
const QString kBackendStationKey = QStringLiteral("BackendStation");

// The station written is the Default one, even for a server with a Master station, because
// FindByURLAndStation compares the Default identifier.
void WriteChoice(const Ref<IStrings>& ioSettings, const Ref<INexusBackendSettings>& iBackend) {
  ioSettings->SetValue(kBackendURLKey, iBackend->GetURL());
  ioSettings->SetValue(kBackendStationKey, iBackend->GetStationConfig(nstDefault).ID);
}

// The filter of the song query: songs whose ID field is not blank.
TQueryCallback NotBlankFilter(int iFieldID) {
  return [iFieldID](const Ref<ISXMLNode>& iQuery) {
    const Ref<ISXMLNode> filter = iQuery->AddChild(QStringLiteral("filters"))->AddChild(QStringLiteral("filter"));
    filter->SetAttribute(QStringLiteral("type"), QStringLiteral("fieldId"));
    filter->SetAttribute(QStringLiteral("target"), QString::number(iFieldID));
    filter->SetAttribute(QStringLiteral("operator"), QStringLiteral("notblank"));
  };
}

}  // namespace

const TInstanceObjectClass& TBaseNexusDBLibraryExporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseNexusDBLibraryExporter, TInstanceObject>(
      QStringLiteral("TBaseNexusDBLibraryExporter"),
      {ClassTypeDescriptionAttribute(QStringLiteral("Database export filter"))});
  return info;
}

TBaseNexusDBLibraryExporter::TBaseNexusDBLibraryExporter(const Ref<IInstanceData>& iInstance, bool iUpdate)
    : TInstanceObject(iInstance), fBackends(MakeRef<TNexusBackendSettingsList>(iInstance)), fUpdate(iUpdate) {
  const Ref<INexusBackendSettingsList> configured = GetModule<INexusModule>(iInstance, true)->GetBackends();
  // The read section keeps the count and the indexes of the loop in step with each other. It has
  // to end on both paths, hence the catch that ends it and rethrows. Since clones are stored, the
  // snapshot is used later without any lock.
  configured->BeginRead();
  try {
    for (int i = 0; i < configured->GetCount(); ++i)
      if (const Ref<INexusBackendSettings> backend = configured->GetItem(i); backend->GetEnabled())
        fBackends->Add(backend->Clone());
  } catch (...) {
    configured->EndRead();
    throw;
  }
  configured->EndRead();
}

bool TBaseNexusDBLibraryExporter::SetupInteractive(const Ref<IStrings>& ioSettings) {
  const int count = fBackends->GetCount();
  if (count == 0) throw EMessage(Translate("There are no Nexus backends configured."));
  if (count == 1) {
    WriteChoice(ioSettings, fBackends->GetItem(0));
    return true;
  }
  const auto dialogs = Supports<ILibraryExportDialogs>(
      Instance()->GetFactory()->TryCreateObject(ILibraryExportDialogs::IID, 0));
  if (!dialogs) return false;
  const Ref<IStrings> captions = Instance()->GetFactory()->CreateStrings();
  // The index stays -1 when the stored choice is not among the offered servers, so nothing is
  // preselected. Otherwise the first match counts, as in FindByURLAndStation. The captions are
  // added in list order, so a caption's index is also the server's index in fBackends.
  int index = -1;
  const QString url = ioSettings->GetValue(kBackendURLKey);
  const QString station = ioSettings->GetValue(kBackendStationKey);
  for (int i = 0; i < count; ++i) {
    const Ref<INexusBackendSettings> backend = fBackends->GetItem(i);
    const QString id = backend->GetStationConfig(nstDefault).ID;
    captions->Add(FormatText(QStringLiteral("%s - %s"), {backend->GetURL(), id}));
    if (index < 0 && backend->GetURL() == url && id == station) index = i;
  }
  if (!dialogs->AskSingleItem(Translate("Select Nexus API"), captions, index) || index < 0 || index >= count)
    return false;
  WriteChoice(ioSettings, fBackends->GetItem(index));
  return true;
}

void TBaseNexusDBLibraryExporter::ExportItems(const Ref<IDBConnection>& iDatabase, const Ref<IPersistentArray>& iItems,
                                              const Ref<IStrings>& iSettings,
                                              const Ref<IProgressIndicator>& iProgress) {
  // Raises when the stored choice matches no server of the snapshot, for instance because that
  // server has been disabled since the settings were saved.
  const Ref<INexusBackendSettings> settings =
      fBackends->FindByURLAndStation(iSettings->GetValue(kBackendURLKey), iSettings->GetValue(kBackendStationKey));
  // This is the same choice that TNexusBackend makes for writing, so the IDs are read from the
  // field into which ImportSong and SaveSong put them.
  const TNexusStationType stationType = settings->GetStationConfig(nstMaster).ID.isEmpty() ? nstDefault : nstMaster;
  const int idField = settings->GetStationConfig(stationType).FieldID(nffID);
  // Without a mapped ID field every song would read back with an empty ID, so each item would look
  // new and be created again on every export.
  if (idField == 0) throw Exception(Translate("ID field is not configured"));
  const TNexusBackend::TOwner backend = TNexusBackend::Create(Instance(), settings);
  const Ref<IProgressIndicator> progress = EnsureProgressIndicator(iProgress);

  progress->AddMessage(Translate("Retrieving existing songs..."));
  // Maps the library ID to the server's own song identifier, which SaveSong needs. When several
  // songs on the server carry the same library ID, the last one returned replaces the earlier ones
  // and is the one that gets updated.
  QHash<QString, QString> songIDs;
  for (const TSong& song : backend->QuerySongs(NotBlankFilter(idField), stationType, {nffID}, false))
    if (!song.Value(nffID).isEmpty()) songIDs.insert(song.Value(nffID), song.SongID);

  progress->AddMessage(Translate("Syncing..."));
  progress->SetRateMode(rmNumber);
  progress->SetMax(iItems->GetCount());
  const TExchangeProgressScope scope(progress);
  // Items are sent one by one, so a cancel or an exception ends the export between songs, and
  // those already sent stay on the server.
  for (int i = 0; i < iItems->GetCount() && !progress->WasCanceled(); ++i) {
    const Ref<IPersistentObject> object = iItems->GetItem(i)->AsObject();
    const QString title = object->FindString(QStringLiteral("Title"), {});
    progress->SetCurrentItem(title);
    const QString id = object->FindString(QStringLiteral("DatabaseID"), {});
    // An item without an ID could not be recognized by a later export, so it ends the run, also
    // when only new items are wanted.
    if (id.isEmpty()) throw Exception(FormatText(Translate("The item \"%s\" has no database ID"), {title}));
    const auto known = songIDs.constFind(id);
    if (known == songIDs.cend() || fUpdate) {
      // Reached only for items that will be sent; known items in the new-only export are skipped
      // without being deserialized, though they still count as progress.
      const TSong song = backend->PlaylistItemToSong(iDatabase->DeserializePlaylistItem(object));
      if (known == songIDs.cend())
        backend->ImportSong(song, TNexusFixedFields::AllValues(), true);
      else
        backend->SaveSong(*known, song, TNexusFixedFields::AllValues(), true);
    }
    progress->StepIt();
  }
}

const TInstanceObjectClass& TNexusNewDBLibraryExporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TNexusNewDBLibraryExporter, TBaseNexusDBLibraryExporter>(
      QStringLiteral("TNexusNewDBLibraryExporter"),
      {ClassIDAttribute(QStringLiteral("NexusNew")),
       ClassDescriptionAttribute(QStringLiteral("MusicMaster Nexus (new items only)"))});
  return info;
}

// With the flag false, an item whose ID is in the table sends no request.
TNexusNewDBLibraryExporter::TNexusNewDBLibraryExporter(const Ref<IInstanceData>& iInstance)
    : TBaseNexusDBLibraryExporter(iInstance, false) {}

const TInstanceObjectClass& TNexusAllDBLibraryExporter::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TNexusAllDBLibraryExporter, TBaseNexusDBLibraryExporter>(
      QStringLiteral("TNexusAllDBLibraryExporter"),
      {ClassIDAttribute(QStringLiteral("NexusAll")),
       ClassDescriptionAttribute(QStringLiteral("MusicMaster Nexus (new items and updates)"))});
  return info;
}

// With the flag true, each item reached is sent, as a new song or as an update of the known one.
TNexusAllDBLibraryExporter::TNexusAllDBLibraryExporter(const Ref<IInstanceData>& iInstance)
    : TBaseNexusDBLibraryExporter(iInstance, true) {}
