#pragma once

#include "Classes/Objects/TAttribute.h"

// The core GUI module's configuration pages as module attributes, each with its priority, in the
// order the module declares them (the hosts keep that order among equal priorities).
TAttributeList CoreGUIConfigPageAttributes();
// iAttributes followed by the configuration pages.
TAttributeList WithCoreGUIConfigPages(TAttributeList iAttributes);
