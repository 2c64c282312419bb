#pragma once

// Adapters between the script forms of the playlist model's interfaces and their C++ methods:
// where a script passes one of the engine's TStream objects that the C++ side takes as a device,
// the metadata handler's plain reads (every part and cue marker), and methods whose C++ name is
// overloaded.

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"
#include "Classes/Formats/ByteSet.h"

class IAudioSource;
class IInlineData;
class IMetadataHandler;
class IMultiPlaylist;

void ScriptInlineDataWriteToStream(IInlineData& iSelf, const Ref<IInterface>& iStream);
void ScriptInlineDataLoadFromStream(IInlineData& iSelf, const Ref<IInterface>& iStream);

void ScriptMetadataHandlerReadTMD(IMetadataHandler& iSelf);
void ScriptMetadataHandlerReadDuration(IMetadataHandler& iSelf);
void ScriptMetadataHandlerReadCustomTag(IMetadataHandler& iSelf);
void ScriptMetadataHandlerReadNativeTags(IMetadataHandler& iSelf);

void ScriptAudioSourceStart(IAudioSource& iSelf);
TByteSet ScriptMultiPlaylistGetRegions(IMultiPlaylist& iSelf);
