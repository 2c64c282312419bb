#pragma once

#include "Classes/Base/Ref.h"

class IInstanceData;

// The run of the front end "nexusimporter": the audio files under the chosen server's audio folder
// that the server knows by no song are offered in "Select Items", and a song is created on the
// server for each chosen one; the run ends with "%d files imported.". A server without audio folder
// or without a mapped Filename field, and a station without enabled servers, end it with a message.
// Each of these ends is also written to the system log. A failing server request raises
// ("Request error: %s"); songs created before stay on the server.
// Main thread; each server request runs on a thread of its own while the windows go on.
void RunNexusImport(const Ref<IInstanceData>& iInstance);
