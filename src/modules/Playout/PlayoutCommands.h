#pragma once

#include "Classes/Instance/CommandDeclarations.h"

// The text commands that the playback controls and their players carry out, as the playout
// instance declares them to the remote controller once it has created them.
TCommandDeclarations PlaybackControlCommands();
TCommandDeclarations PlayerCommands();
// Those of the player panels of the windowed playout, declared by the first panel shown.
TCommandDeclarations PlayerPanelCommands();
// Those of the playlist views of the windowed playout.
TCommandDeclarations PlaylistViewCommands();
