#pragma once

#include "Classes/Objects/TAttribute.h"

// The core GUI module's configuration pages as module attributes under IConfigPageAdapter, each
// with its priority, in the order of the page tree (the hosts keep that order among equal
// priorities).
TAttributeList CoreGUIConfigPageAttributes();
