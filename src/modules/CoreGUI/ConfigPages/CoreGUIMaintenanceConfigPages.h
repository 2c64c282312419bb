#pragma once

#include "Classes/Objects/TAttribute.h"

// The core GUI module's pages of the installation's upkeep as module attributes under
// IConfigPageAdapter: the configuration backup and the mail server.
TAttributeList CoreGUIMaintenanceConfigPageAttributes();
