#pragma once

#include "Classes/Objects/TAttribute.h"

// The classes of the actions library that the core module registers in the factory, as its class
// attributes: the action list under IActionList (which the playlist layer creates its lists
// from), the event list and its events under IEventList and IEventListItem, and the action classes under IAction.
TAttributeList ActionClassAttributes();
