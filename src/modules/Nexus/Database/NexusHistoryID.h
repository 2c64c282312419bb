#pragma once

#include "Classes/Base/TDateTime.h"

#include <QString>

// The reference that ties an item to an element of the scheduling server's plan (the item
// attribute "$NEXUS_HISTORY_ID"): "station/hour start/history ID", the hour start as
// "yyyy-mm-ddThh:nn:ss".
QString FormatNexusHistoryID(const QString& iStation, TDateTime iHourStart, const QString& iHistoryID);

// Whether iText is a reference of the station iStation (compared exactly); then the hour start
// (0 when its text is no valid date and time) and the history ID.
bool ParseNexusHistoryID(const QString& iText, const QString& iStation, TDateTime& oHourStart,
                         QString& oHistoryID);
