#pragma once

#include "Classes/Objects/TAttribute.h"

// The classes of the database model that the core module registers in the factory, as its class
// attributes: the database list under IDatabaseList, which the instance creates by that GUID, and
// the list of hour templates under IDBTemplateList.
TAttributeList DatabaseModelClassAttributes();
