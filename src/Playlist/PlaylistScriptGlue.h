/*
 * Declares free functions that a script can call as if they were methods: iSelf is the object the
 * method is called on, and the script's own arguments follow in order. Since iSelf is a reference
 * it has to exist, while the other objects come as Ref and can be null; the definitions decide
 * which of them are required. No function keeps anything between calls, so there is no order to
 * observe among them.
 */
#pragma once

// Adapters between the script forms of the playlist model's interfaces and their C++ methods:
// where a script passes one of the engine's TStream objects that the C++ side takes as a device,
// the metadata handler's plain reads (every part and cue marker), methods whose C++ name is
// overloaded, the playlist's file operations (PlaylistFileOperations.h, which need the instance
// the playlist belongs to) and the sources a playback device builds through its builders
// (AudioEngineServices.h).

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"
#include "Classes/Formats/ByteSet.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QString>

// Forward declarations are enough because these types appear here only as references or inside
// Ref; code that calls the functions includes the full definitions it needs.
class IAudioSource;
class IInlineData;
class IMetadataHandler;
class IMultiAudioSource;
class IMultiPlaylist;
class IPlaybackDevice;
class IPlaylist;
class IPlaylistItem;
class IProgressIndicator;
class IRecordDevice;
class IStrings;
class IDatabase;
class IFileData;

// iStream is typed as IInterface because it is the script's stream object and not yet a device;
// the conversion happens inside.
void ScriptInlineDataWriteToStream(IInlineData& iSelf, const Ref<IInterface>& iStream);
void ScriptInlineDataLoadFromStream(IInlineData& iSelf, const Ref<IInterface>& iStream);

// These reads return nothing, not even the sets of parts and markers they were run with.
void ScriptMetadataHandlerReadTMD(IMetadataHandler& iSelf);
void ScriptMetadataHandlerReadDuration(IMetadataHandler& iSelf);
void ScriptMetadataHandlerReadCustomTag(IMetadataHandler& iSelf);
void ScriptMetadataHandlerReadNativeTags(IMetadataHandler& iSelf);

void ScriptAudioSourceStart(IAudioSource& iSelf);
TByteSet ScriptMultiPlaylistGetRegions(IMultiPlaylist& iSelf);

// The four insert functions raise an exception when the playlist has no instance, and otherwise
// return the result of the file operation behind them.
int ScriptPlaylistInsertFile(IPlaylist& iSelf, int iIndex, const QString& iFilename, TFileImportTasks iTasks);
int ScriptPlaylistInsertDirectory(IPlaylist& iSelf, int iIndex, const QString& iDirectory, TFileImportTasks iTasks);
int ScriptPlaylistInsertFiles(IPlaylist& iSelf, int iIndex, const Ref<IStrings>& iFiles, TFileImportTasks iTasks);
// Same as ScriptPlaylistInsertFiles but with a progress indicator, which is not checked for null;
// iFiles is required in both.
int ScriptPlaylistInsertFilesEx(IPlaylist& iSelf, int iIndex, const Ref<IStrings>& iFiles, TFileImportTasks iTasks,
                                const Ref<IProgressIndicator>& iProgressIndicator);
// Neither the reference database nor the progress indicator is checked for null before loading.
void ScriptPlaylistLoadFromFileEx(IPlaylist& iSelf, const QString& iFilename, const Ref<IDatabase>& iReferenceDatabase,
                                  const Ref<IProgressIndicator>& iProgressIndicator);
void ScriptPlaylistSaveToFileWithFilter(IPlaylist& iSelf, const QString& iFilename, const QString& iFilter);

TPlaybackDeviceCapabilities ScriptPlaybackDeviceGetCapabilities(IPlaybackDevice& iSelf);
Ref<IInterface> ScriptPlaybackDeviceGetLocker(IPlaybackDevice& iSelf);
// Each of the build functions from here on requires iItem, the item that the new source is to
// play.
Ref<IAudioSource> ScriptPlaybackDeviceBuildFileSource(IPlaybackDevice& iSelf, const Ref<IPlaylistItem>& iItem,
                                                      const QString& iURL);
Ref<IAudioSource> ScriptPlaybackDeviceBuildFileDataSource(IPlaybackDevice& iSelf, const Ref<IPlaylistItem>& iItem,
                                                          const Ref<IFileData>& iData);
Ref<IAudioSource> ScriptPlaybackDeviceBuildNetworkStreamSource(IPlaybackDevice& iSelf, const Ref<IPlaylistItem>& iItem,
                                                               const QString& iURL, TTimeValue iDelay,
                                                               TTimeValue iFadeIn, int iTimeout);
Ref<IAudioSource> ScriptPlaybackDeviceBuildRecordDeviceSource(IPlaybackDevice& iSelf, const Ref<IPlaylistItem>& iItem,
                                                              const Ref<IRecordDevice>& iDevice, TTimeValue iDelay,
                                                              TTimeValue iFadeIn, int iTimeout);
// iRegions limits the source to the regions whose bits are set; the multi-region form below has no
// such limit.
Ref<IMultiAudioSource> ScriptPlaybackDeviceBuildMultiSource(IPlaybackDevice& iSelf, const Ref<IPlaylistItem>& iItem,
                                                            const Ref<IMultiPlaylist>& iItems, const TByteSet& iRegions,
                                                            bool iFailsafe);
Ref<IMultiAudioSource> ScriptPlaybackDeviceBuildMultiRegionSource(IPlaybackDevice& iSelf,
                                                                  const Ref<IPlaylistItem>& iItem,
                                                                  const Ref<IMultiPlaylist>& iItems, bool iFailsafe);
