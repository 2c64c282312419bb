#pragma once

#include "Classes/Objects/TAttribute.h"

// The registrations of the screen objects under IToolWindow in the order users see them in lists,
// and of their settings dialogs, for the core GUI module's class.
TAttributeList ScreenObjectClassAttributes();
