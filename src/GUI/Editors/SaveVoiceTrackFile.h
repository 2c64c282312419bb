#pragma once

#include "Classes/Base/Ref.h"

class IFilePlaylistItem;
class IInstanceData;
class IProgressIndicator;

// Writes a recorded voice item (a "ram:" item playing from memory) into the voice-tracking output
// folder in the module's format and points the item at the file, dropping its memory. Raises
// "Unexpected filename: %s" for any other item and passes the encoder's and the file system's
// failures on; the item stays as it was then. Without a progress indicator a progress window shows
// the encoding. Main thread.
void SaveVoiceTrackFile(const Ref<IInstanceData>& iInstance, const Ref<IFilePlaylistItem>& iItem,
                        const Ref<IProgressIndicator>& iProgress = {});
