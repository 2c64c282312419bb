#pragma once

#include "Classes/Instance/CommandDeclarations.h"
#include "Classes/Formats/IStrings.h"

// The engine's "CARTWALL" commands as it declares them to the remote controller.
TCommandDeclarations CartwallCommands();
// The cartwall's share of the instance's list of known commands, in the order command editors
// offer them.
Ref<IStrings> CartwallCommandList();
