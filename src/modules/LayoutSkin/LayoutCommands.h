#pragma once

#include "Classes/Instance/CommandDeclarations.h"

// The LAYOUT commands of the designed layout's window, as it declares them to the remote
// controller while it is open.
TCommandDeclarations LayoutCommands();
