#pragma once

#include "Classes/Base/TDateTime.h"

#include <QString>

// A date and time as the scheduling server writes them, "yyyy-mm-ddThh:nn:ss" (local time, no
// zone); empty text for the zero date.
QString NexusDateTimeText(TDateTime iValue);
