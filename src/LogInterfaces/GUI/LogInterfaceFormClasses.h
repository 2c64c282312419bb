#pragma once

#include "Classes/Objects/TAttribute.h"

// The log outputs' settings dialogs and the page "Logging", as the playout module's front end
// registers them. Each dialog is chosen by its output's interface, the most derived that fits.
TAttributeList LogInterfaceFormAttributes();
