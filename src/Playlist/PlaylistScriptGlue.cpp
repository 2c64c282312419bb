#include "Playlist/PlaylistScriptGlue.h"

#include "Playlist/AudioEngineServices.h"
#include "Playlist/IAudioSource.h"
#include "Playlist/IInlineData.h"
#include "Playlist/IMultiPlaylist.h"
#include "platform/script/ScriptGlue.h"

void ScriptInlineDataWriteToStream(IInlineData& iSelf, const Ref<IInterface>& iStream) {
  iSelf.WriteToStream(ScriptStreamDeviceOf(iStream.Get()));
}

void ScriptInlineDataLoadFromStream(IInlineData& iSelf, const Ref<IInterface>& iStream) {
  iSelf.LoadFromStream(ScriptStreamDeviceOf(iStream.Get()));
}

namespace {

// Reads every part and every cue marker through one of the handler's Ex reads.
void ScriptMetadataReadAll(IMetadataHandler& iSelf,
                           void (IFileImportMetadata::*iRead)(TMetadataParts&, TCuePositionTypes&)) {
  TMetadataParts parts = TMetadataParts::AllValues();
  TCuePositionTypes markers = TCuePositionTypes::AllValues();
  (iSelf.*iRead)(parts, markers);
}

}  // namespace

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

void ScriptAudioSourceStart(IAudioSource& iSelf) {
  iSelf.Start();
}

TByteSet ScriptMultiPlaylistGetRegions(IMultiPlaylist& iSelf) {
  return iSelf.GetRegions();
}
