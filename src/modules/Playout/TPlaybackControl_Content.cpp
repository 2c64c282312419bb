// Loading and saving a playback control's content. Files are read and written outside the
// control's lock (the lock the on-air players share): what was read is taken over in one update,
// and what is written is a copy taken in one.
#include "modules/Playout/TPlaybackControl.h"

#include "modules/Playout/IPlaylistContentInfo.h"
#include "modules/Playout/IPlaylistContentProvider.h"
#include "DB/IPlaylistVersionInfo.h"
#include "modules/Playout/TFilePlaylistContentProvider.h"
#include "modules/Playout/TUntitledPlaylistContentProvider.h"
#include "Playlist/IPlaylistStorage.h"
#include "Playlist/PlaylistFactory.h"
#include "Playlist/PlaylistFileOperations.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QFile>

namespace {

// A copy of the playlist with items of its own.
Ref<IPlaylist> DeepCopyOf(const Ref<IInstanceData>& iInstance, IPlaylist& iSource) {
  const Ref<IPlaylist> copy = CreatePlaylist(iInstance);
  copy->Load(iSource.Save(0));
  return copy;
}

}  // namespace

QString TPlaybackControl::DefaultPlaylistFilename() {
  QString folder = Instance()->GetConfigFolder();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder + QStringLiteral("default%1.trp").arg(fIndex);
}

QString TPlaybackControl::GetCurrentPlaylistFilename() {
  const Ref<IFilePlaylistContentProvider> provider =
      Supports<IFilePlaylistContentProvider>(fContentInfo->GetProvider());
  return provider ? provider->GetFilename() : QString();
}

void TPlaybackControl::Rebase(const Ref<IPlaylist>& iContent, bool iClearVersionInfo) {
  const Ref<IPlaylist> base = fContentInfo->GetBaseContent();
  base->Assign(iContent);
  BaseReplaced(fBaseContentDigest.Of(*base), iClearVersionInfo);
}

void TPlaybackControl::BaseReplaced(const QString& iDigest, bool iClearVersionInfo) {
  if (iClearVersionInfo) fContentInfo->GetBaseVersionInfo()->Clear();
  fBaseContentHash = iDigest;
  fContentInfo->SetStatusFlags(fContentInfo->GetStatusFlags() - TPlaylistContentStatusFlags{pcsfModifiedLocally});
}

void TPlaybackControl::ContentNew() {
  TUpdateGuard guard(*this);
  Clear();
  fContentInfo->SetProvider(MakeRef<TUntitledPlaylistContentProvider>(Instance()));
  Rebase(CreatePlaylist(Instance()), true);
}

void TPlaybackControl::ContentLoadDefault() { TakeDefaultContent(ReadDefaultContent()); }

TPlaybackControl::TDefaultContent TPlaybackControl::ReadDefaultContent() {
  const Ref<IPlaylist> loaded = CreatePlaylist(Instance());
  const QString filename = DefaultPlaylistFilename();
  if (QFile::exists(filename)) LoadPlaylistFromFile(Instance(), loaded, filename);
  // Copied straight from the entries: a copy through the stored form, saved and loaded again, was
  // a sixth of the start. It takes the lock it will share as the base content here, so that the
  // take-over hands it over without a pass over its entries.
  const Ref<IPlaylist> base = CreatePlaylist(Instance());
  base->AssignCopy(Ref<ISerializable>(loaded));
  // Every entry serialised here, beside, instead of under the control's lock at the take-over; of
  // the base, whose entries stay as they are (the entries of Loaded go to the control, and a digest
  // of Loaded would leave them reporting to it until it is freed).
  const auto digest = std::make_shared<TPlaylistContentDigest>();
  const QString digestText = digest->Of(*base);
  base->SetSharedLock(Mutex());
  return {loaded, base, digest, digestText};
}

void TPlaybackControl::TakeDefaultContent(const TDefaultContent& iContent) {
  // Taken over as LOAD takes a file's list, so that the start costs what a LOAD of the same file
  // costs: storing the list and loading its stored form (as files were once taken) made the start
  // several times slower than LOAD.
  TUpdateGuard guard(*this);
  Assign(iContent.Loaded);
  fContentInfo->SetProvider(MakeRef<TUntitledPlaylistContentProvider>(Instance()));
  // The copy made beside is the base itself: assigned to the base object it was a second adding
  // of every entry on this thread (half the take-over). The list holds the base's saved form now,
  // which was digested beside: that digest is the base's, and the check after each pass goes on
  // from it with the entries changed since (the list's own digest here serialised every entry
  // once more on this thread).
  fContentInfo->TakeBaseContent(iContent.Base);
  fContentDigest.Continue(static_cast<IPlaylist&>(*this), *iContent.Digest);
  BaseReplaced(iContent.DigestText, true);
}

void TPlaybackControl::ContentLoadFile(const QString& iFilename, const Ref<IPlaylistImporter>& iImporter) {
  const Ref<IPlaylist> loaded = CreatePlaylist(Instance());
  LoadPlaylistFromFile(Instance(), loaded, iFilename);
  ContentLoadFileData(iFilename, iImporter, loaded);
}

void TPlaybackControl::ContentLoadFileData(const QString& iFilename, const Ref<IPlaylistImporter>& iImporter,
                                           const Ref<IPlaylist>& iData) {
  const Ref<IPersistentStorage> saved = iData->Save(0);
  const Ref<IPlaylist> base = DeepCopyOf(Instance(), *iData);
  const Ref<IPlaylistExporter> exporter = iImporter ? iImporter->CreateExporter() : nullptr;
  TUpdateGuard guard(*this);
  Load(saved);
  fContentInfo->SetProvider(MakeRef<TFilePlaylistContentProvider>(Instance(), iFilename, exporter));
  Rebase(base, true);
}

void TPlaybackControl::ContentSave() {
  Ref<IPlaylist> copy;
  Ref<IPlaylistContentProvider> provider;
  Ref<IPlaylistVersionInfo> version;
  Ref<IPlaylist> base;
  {
    TUpdateGuard guard(*this);
    copy = DeepCopyOf(Instance(), *this);
    provider = fContentInfo->GetProvider();
    version = Supports<IPlaylistVersionInfo>(fContentInfo->GetBaseVersionInfo()->Clone());
    base = DeepCopyOf(Instance(), *fContentInfo->GetBaseContent());
  }
  provider->SaveContent(copy, base, version);
  const Ref<IPlaylist> newBase = DeepCopyOf(Instance(), *copy);
  TUpdateGuard guard(*this);
  fContentInfo->GetBaseVersionInfo()->Assign(version);
  Rebase(newBase, false);
}

void TPlaybackControl::ContentSaveAsFile(const QString& iFilename, const Ref<IPlaylistExporter>& iExporter,
                                         const Ref<IProgressIndicator>& iProgressIndicator) {
  Ref<IPlaylist> copy;
  {
    TUpdateGuard guard(*this);
    copy = DeepCopyOf(Instance(), *this);
  }
  iExporter->SavePlaylist(copy, iFilename, iProgressIndicator);
  const Ref<IPlaylist> newBase = DeepCopyOf(Instance(), *copy);
  TUpdateGuard guard(*this);
  fContentInfo->SetProvider(MakeRef<TFilePlaylistContentProvider>(Instance(), iFilename, iExporter));
  Rebase(newBase, true);
}

void TPlaybackControl::ContentSaveDefault() {
  // One copy, made under the lock straight from the entries (no stored form in between) and
  // handed to the exporter as it is: saving 5,000 entries made three passes over them before.
  const Ref<IPlaylist> copy = CreatePlaylist(Instance());
  {
    TUpdateGuard guard(*this);
    copy->AssignCopy(Ref<ISerializable>(this));
  }
  SavePlaylistCopyToFile(Instance(), copy, DefaultPlaylistFilename());
}
