#pragma once

#include "Classes/Objects/TAttribute.h"

// The kinds of log output as the module that offers them registers them: each under
// ILogInterface::IID with priority 0, in the order in which the "Logging" page offers them.
TAttributeList LogInterfaceClassAttributes();
