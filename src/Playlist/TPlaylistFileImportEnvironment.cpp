/*
 * Gives the file import what it needs from the playlist side: settings, lookups in the databases,
 * audio analysis and new items of several kinds. A file item travels through the import wrapped in
 * an adapter; CreateFileItem makes the wrapper, and CreateMetadataHandler and AnalyzeAudio unwrap
 * it again through FileItemOf. The other items are handed out directly as plain interfaces.
 * Everything is reached through fInstance at the time of the call, and nothing is cached here.
 */
#include "Playlist/TPlaylistFileImportEnvironment.h"

#include "Playlist/AudioEngineServices.h"
#include "Playlist/ICueData.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileOperations.h"
#include "Playlist/TCartwallPagePlaylistItem.h"
#include "Playlist/TEmbeddedPlaylistPlaylistItem.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IDatabase.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/TUpdateGuard.h"

namespace {

// The import's view of a new file item: the item's own operations under the import's names.
class TFileImportItem final : public TInterfacedObject, public virtual IFileImportItem {
public:
  explicit TFileImportItem(Ref<IFilePlaylistItem> iItem) : fItem(std::move(iItem)) {}

  const Ref<IFilePlaylistItem>& Item() const { return fItem; }

  // Hands out the wrapped item, not this adapter, so what the import passes on is the real
  // playlist item.
  Ref<IInterface> GetItem() override { return fItem; }
  void BeginUpdate() override { fItem->BeginUpdate(); }
  void EndUpdate() override { fItem->EndUpdate(); }
  void SetFilename(const QString& iFilename) override { fItem->SetFilename(iFilename); }
  void SetTitle(const QString& iTitle) override { fItem->SetTitle(iTitle); }
  void SetArtist(const QString& iArtist) override { fItem->SetArtist(iArtist); }
  void SetExternalID(const QString& iExternalID) override { fItem->SetExternalID(iExternalID); }
  // Attributes are written straight into the item's own attribute list, under the name as given.
  void SetAttribute(const QString& iName, const QString& iValue) override {
    fItem->GetAttributes()->SetValue(iName, iValue);
  }
  TTimeValue GetDuration() override { return fItem->GetDuration(); }
  void SetCuePosition(TCuePositionType iType, TTimeValue iPosition) override {
    fItem->SetCuePosition(iType, iPosition);
  }
  void SetLevel(TLevelType iType, float iValue) override { fItem->SetLevel(iType, iValue); }
  void SetAmplification(float iDecibel) override { fItem->SetAmplification(iDecibel); }
  bool CanAutoCue() override { return fItem->GetCapabilities().Contains(picAutoCue); }
  Ref<IFileData> CreateFileData() override { return fItem->CreateFileData(); }
  void LoadCueSheet(const QString& iFilename) override { fItem->GetCueData()->LoadFromCueSheet(iFilename); }
  void LoadAuditionCSV(const QString& iFilename) override {
    fItem->GetCueData()->LoadFromAuditionCSV(iFilename);
  }
  void SaveTMD() override { fItem->SaveTMD(); }

private:
  Ref<IFilePlaylistItem> fItem;
};

// Accepts only adapters made by CreateFileItem, since the adapter class is local to this file; any
// other implementation of the interface throws. The reference points into the adapter, so it is
// valid only as long as the adapter lives.
const Ref<IFilePlaylistItem>& FileItemOf(const Ref<IFileImportItem>& iItem) {
  const auto* adapter = dynamic_cast<const TFileImportItem*>(iItem.Get());
  if (!adapter) throw EInterfaceCastError(Translate("Interface not supported"));
  return adapter->Item();
}

} // namespace

TFileImportOptions TPlaylistFileImportEnvironment::GetFileImportOptions() {
  return fInstance->GetFactory()->GetFileImportOptions();
}

Ref<IInterface> TPlaylistFileImportEnvironment::ReverseLookup(const QString& iFilename) {
  // A library's file named by its path is the library's item (its ID goes to the play log), as
  // the first database in list order that can look files up finds it.
  const Ref<IDatabaseList> databases = fInstance->GetDatabases();
  // Without a database list the result is empty, the same as when no database knows the file.
  if (!databases) return {};
  for (int i = 0; i < databases->GetCount(); ++i) {
    const Ref<IDatabase> database = databases->GetItem(i);
    if (!database || !database->GetCapabilities().Contains(dcReverseLookup)) continue;
    // A hit that is not a file is passed over and the search goes on. If the first database cannot
    // look files up, the second finds a non-file item and the third a file, the third one's item
    // is returned.
    if (const Ref<IPlaylistItem> found = database->ReverseLookup(iFilename); found && found->IsFile()) return found;
  }
  return {};
}

Ref<IFileImportItem> TPlaylistFileImportEnvironment::CreateFileItem() {
  return MakeRef<TFileImportItem>(MakeRef<TFilePlaylistItem>(fInstance));
}

Ref<IFileImportMetadata> TPlaylistFileImportEnvironment::CreateMetadataHandler(const Ref<IFileImportItem>& iItem) {
  // The leading colons are needed: inside this method the plain name finds the member itself,
  // which hides the free function and takes other arguments.
  return ::CreateMetadataHandler(fInstance, FileItemOf(iItem));
}

bool TPlaylistFileImportEnvironment::AnalyzeAudio(const Ref<IFileImportItem>& iItem,
                                                  TAudioAnalysis& ioAnalysis) {
  const Ref<IFileAnalyzer> analyzer = TryCreateFileAnalyzer(fInstance);
  // False means that no analyzer could be created, and ioAnalysis is then left as it came. True
  // says only that the analyzer ran, not what it found.
  if (!analyzer) return false;
  analyzer->AnalyzeItem(FileItemOf(iItem), ioAnalysis, {});
  return true;
}

float TPlaylistFileImportEnvironment::GetPeakTargetLevel() {
  // Read from the configuration at each call, so a changed setting counts from the next file on.
  return fInstance->GetConfig()->ReadFloat(QStringLiteral("Trevalon"), QStringLiteral("Normalization"),
                                           QStringLiteral("PeakTargetLevel"), 0);
}

bool TPlaylistFileImportEnvironment::IsPlaylistFile(const QString& iFilename) {
  return fInstance->GetFactory()->IsPlaylistFile(iFilename);
}

Ref<IInterface> TPlaylistFileImportEnvironment::CreateTextItem(const QString& iTitle, const QString& iArtist,
                                                               TTimeValue iDuration, bool iHasDuration,
                                                               const QString& iComment) {
  const Ref<IPlaylistItem> item = CreateDummyPlaylistItem(fInstance);
  // Holds the setters together as one update of the item, which ends when the guard goes out of
  // scope on return.
  TUpdateGuard guard(*item);
  item->SetTitle(iTitle);
  item->SetArtist(iArtist);
  // iDuration is ignored unless iHasDuration is set, so a text without a known duration keeps the
  // new item's own, while a given duration of 0 is still written.
  if (iHasDuration) item->SetDuration(iDuration);
  item->SetComment(iComment);
  return item;
}

Ref<IInterface> TPlaylistFileImportEnvironment::CreateCartwallPageItem(const QString& iFilename,
                                                                       const QString& iTitle) {
  const Ref<TCartwallPagePlaylistItem> item = MakeRef<TCartwallPagePlaylistItem>(fInstance);
  TUpdateGuard guard(*item);
  // Only the name is set at this point; unlike the embedded playlist below, no load is called for
  // here.
  item->SetFilename(iFilename);
  item->SetTitle(iTitle);
  return item;
}

Ref<IInterface> TPlaylistFileImportEnvironment::CreateEmbeddedPlaylistItem(
    const QString& iFilename, const QString& iTitle, const Ref<IInterface>& iReferenceDatabase) {
  const Ref<IEmbeddedPlaylistPlaylistItem> item = CreateEmbeddedPlaylistPlaylistItem(fInstance);
  item->SetTitle(iTitle);
  // Loads at once, into the playlist the new item already has, with iReferenceDatabase passed on
  // unchanged. If the load throws, the exception reaches the caller and the half-filled item is
  // released with its Ref, so no item is returned without its load having finished.
  LoadPlaylistFromFile(fInstance, item->GetPlaylist(), iFilename, iReferenceDatabase);
  return item;
}
