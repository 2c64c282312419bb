#pragma once

#include "Classes/Base/TDateTime.h"

// The local date-time with time of day iTimeOfDay nearest to iReference; a time exactly half a day
// ahead counts as ahead.
TDateTime NearestTimeOfDay(TDateTime iReference, TDateTime iTimeOfDay);
// The local date-time with the minutes and seconds of iFixTime nearest to iReference within an
// hour either way; exactly half an hour ahead counts as ahead.
TDateTime NearestMinuteOfHour(TDateTime iReference, TDateTime iFixTime);
