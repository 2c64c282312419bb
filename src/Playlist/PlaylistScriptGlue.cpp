/*
 * Turns calls that arrive in script form into calls on the C++ interfaces and keeps no state of
 * its own. Streams are first converted to a device, metadata reads get the full sets of parts and
 * markers, file operations get the playlist's instance looked up, and source requests go to the
 * builder that the playback device yields. Objects that a call cannot do without pass through
 * ScriptRequired; the progress indicator and the reference database are handed on as they come.
 */
#include "Playlist/PlaylistScriptGlue.h"

#include "Playlist/AudioEngineServices.h"
#include "Playlist/IAudioSource.h"
#include "Playlist/IInlineData.h"
#include "Playlist/IMultiPlaylist.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/PlaylistFileOperations.h"
#include "Classes/Base/CachedDynamicCast.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Devices/IAudioDevice.h"
#include "Classes/Instance/IDatabase.h"
#include "Classes/Objects/TInstanceObject.h"
#include "platform/script/ScriptGlue.h"
#include "platform/script/ScriptRequired.h"

// The stream arrives as a plain interface, so ScriptStreamDeviceOf has to find the device behind
// it before the inline data can write.
void ScriptInlineDataWriteToStream(IInlineData& iSelf, const Ref<IInterface>& iStream) {
  iSelf.WriteToStream(ScriptStreamDeviceOf(iStream.Get()));
}

// Counterpart of the write adapter, with the same conversion, so a script can read back through
// the same kind of stream object it wrote to.
void ScriptInlineDataLoadFromStream(IInlineData& iSelf, const Ref<IInterface>& iStream) {
  iSelf.LoadFromStream(ScriptStreamDeviceOf(iStream.Get()));
}

namespace {

// Reads every part and every cue marker through one of the handler's Ex reads.
void ScriptMetadataReadAll(IMetadataHandler& iSelf,
                           void (IFileImportMetadata::*iRead)(TMetadataParts&, TCuePositionTypes&)) {
  // Both sets are named variables because the Ex reads take them by non-const reference and could
  // not bind to temporaries. Whatever a read leaves in them is dropped on return, so the script is
  // not told which parts were handled.
  TMetadataParts parts = TMetadataParts::AllValues();
  TCuePositionTypes markers = TCuePositionTypes::AllValues();
  (iSelf.*iRead)(parts, markers);
}

// The instance the playlist belongs to, which its file operations import into.
Ref<IInstanceData> InstanceOfPlaylist(IPlaylist& iPlaylist) {
  // The instance is reached through the implementing object. A playlist whose implementation does
  // not derive from TInstanceObject is therefore refused just like one whose instance is null.
  auto* object = CachedDynamicCast<TInstanceObject>(&iPlaylist);
  // Throwing here, while the arguments are still being evaluated, means that no file operation
  // starts without an instance to import into.
  if (!object || !object->Instance()) throw Exception(QStringLiteral("A playlist without an instance is not available"));
  return object->Instance();
}

}  // namespace

// This and the three reads below differ only in the member pointer they pass; a further plain read
// needs just another Ex method with the same two parameters.
void ScriptMetadataHandlerReadTMD(IMetadataHandler& iSelf) {
  ScriptMetadataReadAll(iSelf, &IFileImportMetadata::ReadTMDEx);
}

void ScriptMetadataHandlerReadDuration(IMetadataHandler& iSelf) {
  ScriptMetadataReadAll(iSelf, &IFileImportMetadata::ReadDurationEx);
}

void ScriptMetadataHandlerReadCustomTag(IMetadataHandler& iSelf) {
  ScriptMetadataReadAll(iSelf, &IFileImportMetadata::ReadCustomTagEx);
}

void ScriptMetadataHandlerReadNativeTags(IMetadataHandler& iSelf) {
  ScriptMetadataReadAll(iSelf, &IFileImportMetadata::ReadNativeTagsEx);
}

// Overloads cannot be named without saying which one is meant; a free function with a single
// signature can, and it settles on the call without arguments.
void ScriptAudioSourceStart(IAudioSource& iSelf) {
  iSelf.Start();
}

// Picks the GetRegions call without arguments; the set is returned by value, so changing it does
// not touch the playlist.
TByteSet ScriptMultiPlaylistGetRegions(IMultiPlaylist& iSelf) {
  return iSelf.GetRegions();
}

// The Ref made from iSelf is a temporary that lasts until the insertion has returned, so the
// playlist stays referenced throughout. The result of InsertFileIntoPlaylist is passed back
// unchanged.
int ScriptPlaylistInsertFile(IPlaylist& iSelf, int iIndex, const QString& iFilename, TFileImportTasks iTasks) {
  return InsertFileIntoPlaylist(InstanceOfPlaylist(iSelf), Ref<IPlaylist>(&iSelf), iIndex, iFilename, iTasks);
}

int ScriptPlaylistInsertDirectory(IPlaylist& iSelf, int iIndex, const QString& iDirectory,
                                  TFileImportTasks iTasks) {
  return InsertDirectoryIntoPlaylist(InstanceOfPlaylist(iSelf), Ref<IPlaylist>(&iSelf), iIndex, iDirectory,
                                     iTasks);
}

// The name given to ScriptRequired repeats the parameter's name as text, so the two have to be
// renamed together. No progress indicator is passed, which leaves that argument to the callee's
// default.
int ScriptPlaylistInsertFiles(IPlaylist& iSelf, int iIndex, const Ref<IStrings>& iFiles,
                              TFileImportTasks iTasks) {
  return InsertFilesIntoPlaylist(InstanceOfPlaylist(iSelf), Ref<IPlaylist>(&iSelf), iIndex,
                                 ScriptRequired(iFiles, "iFiles"), iTasks);
}

// Unlike the file list, the progress indicator is not put through ScriptRequired, so a null one
// reaches InsertFilesIntoPlaylist as it is.
int ScriptPlaylistInsertFilesEx(IPlaylist& iSelf, int iIndex, const Ref<IStrings>& iFiles,
                                TFileImportTasks iTasks, const Ref<IProgressIndicator>& iProgressIndicator) {
  return InsertFilesIntoPlaylist(InstanceOfPlaylist(iSelf), Ref<IPlaylist>(&iSelf), iIndex,
                                 ScriptRequired(iFiles, "iFiles"), iTasks, iProgressIndicator);
}

void ScriptPlaylistLoadFromFileEx(IPlaylist& iSelf, const QString& iFilename,
                                  const Ref<IDatabase>& iReferenceDatabase,
                                  const Ref<IProgressIndicator>& iProgressIndicator) {
  // TReferenceDatabase is built from the bare pointer; the caller's iReferenceDatabase keeps the
  // database referenced until loading returns. Without a database the pointer is null.
  LoadPlaylistFromFile(InstanceOfPlaylist(iSelf), Ref<IPlaylist>(&iSelf), iFilename,
                       TReferenceDatabase(iReferenceDatabase.Get()), iProgressIndicator);
}

void ScriptPlaylistSaveToFileWithFilter(IPlaylist& iSelf, const QString& iFilename, const QString& iFilter) {
  SavePlaylistToFile(InstanceOfPlaylist(iSelf), Ref<IPlaylist>(&iSelf), iFilename, iFilter);
}

TPlaybackDeviceCapabilities ScriptPlaybackDeviceGetCapabilities(IPlaybackDevice& iSelf) {
  return PlaybackDeviceCapabilitiesOf(Ref<IPlaybackDevice>(&iSelf));
}

// The locker is handed out as the general IInterface, which spares the script side its concrete
// type.
Ref<IInterface> ScriptPlaybackDeviceGetLocker(IPlaybackDevice& iSelf) {
  return Ref<IInterface>(DeviceLockerOf(Ref<IPlaybackDevice>(&iSelf)));
}

// The builder is looked up on the device for each call and not kept, so nothing here has to follow
// a change of device.
Ref<IAudioSource> ScriptPlaybackDeviceBuildFileSource(IPlaybackDevice& iSelf, const Ref<IPlaylistItem>& iItem,
                                                      const QString& iURL) {
  return SourceBuilderOf(Ref<IPlaybackDevice>(&iSelf))->BuildFileSource(ScriptRequired(iItem, "iItem"), iURL);
}

Ref<IAudioSource> ScriptPlaybackDeviceBuildFileDataSource(IPlaybackDevice& iSelf,
                                                          const Ref<IPlaylistItem>& iItem,
                                                          const Ref<IFileData>& iData) {
  return SourceBuilderOf(Ref<IPlaybackDevice>(&iSelf))
      ->BuildFileDataSource(ScriptRequired(iItem, "iItem"), ScriptRequired(iData, "iData"));
}

// Streams come from the stream builder, not from the one used for files. Delay, fade-in and
// timeout are passed on without conversion, so their units are those of BuildNetworkStreamSource.
Ref<IAudioSource> ScriptPlaybackDeviceBuildNetworkStreamSource(IPlaybackDevice& iSelf,
                                                               const Ref<IPlaylistItem>& iItem,
                                                               const QString& iURL, TTimeValue iDelay,
                                                               TTimeValue iFadeIn, int iTimeout) {
  return StreamSourceBuilderOf(Ref<IPlaybackDevice>(&iSelf))
      ->BuildNetworkStreamSource(ScriptRequired(iItem, "iItem"), iURL, iDelay, iFadeIn, iTimeout);
}

// iSelf is the device that plays and iDevice the one recorded from; both the item and the
// recording device are required.
Ref<IAudioSource> ScriptPlaybackDeviceBuildRecordDeviceSource(IPlaybackDevice& iSelf,
                                                              const Ref<IPlaylistItem>& iItem,
                                                              const Ref<IRecordDevice>& iDevice,
                                                              TTimeValue iDelay, TTimeValue iFadeIn,
                                                              int iTimeout) {
  return StreamSourceBuilderOf(Ref<IPlaybackDevice>(&iSelf))
      ->BuildRecordDeviceSource(ScriptRequired(iItem, "iItem"), ScriptRequired(iDevice, "iDevice"), iDelay,
                                iFadeIn, iTimeout);
}

// iRegions holds one bit per region number: with only bit 2 set, the source is built for region 2
// alone.
Ref<IMultiAudioSource> ScriptPlaybackDeviceBuildMultiSource(IPlaybackDevice& iSelf,
                                                            const Ref<IPlaylistItem>& iItem,
                                                            const Ref<IMultiPlaylist>& iItems,
                                                            const TByteSet& iRegions, bool iFailsafe) {
  return MultiSourceBuilderOf(Ref<IPlaybackDevice>(&iSelf))
      ->BuildMultiSource(ScriptRequired(iItem, "iItem"), ScriptRequired(iItems, "iItems"), iRegions,
                         iFailsafe);
}

// Takes no region set, since one source covers the regions of iItems; TAggregatedPlaylistItem asks
// for this form only on devices with the pdcMultiRegion capability.
Ref<IMultiAudioSource> ScriptPlaybackDeviceBuildMultiRegionSource(IPlaybackDevice& iSelf,
                                                                  const Ref<IPlaylistItem>& iItem,
                                                                  const Ref<IMultiPlaylist>& iItems,
                                                                  bool iFailsafe) {
  return MultiSourceBuilderOf(Ref<IPlaybackDevice>(&iSelf))
      ->BuildMultiRegionSource(ScriptRequired(iItem, "iItem"), ScriptRequired(iItems, "iItems"), iFailsafe);
}
