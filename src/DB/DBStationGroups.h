#pragma once

#include "Classes/Base/Ref.h"

#include <QString>

#include <vector>

class IStrings;

struct TDBStationInfo {
  QString ID;
  QString Name;
};

struct TDBStationGroup {
  QString Name;
  std::vector<TDBStationInfo> Stations;
};

using TDBStationGroupArray = std::vector<TDBStationGroup>;

// Groups stations by the names they are given: a station "News\North" belongs to the group "News"
// as "North" (the group is everything before the last backslash). Entry 0 is the translated "All"
// with every station under its full name, in list order; then one entry per group name in sorted
// order with every station whose name begins with the group name and a backslash, named by the
// rest. iStations holds lines "ID=name".
TDBStationGroupArray BuildStationGroups(const Ref<IStrings>& iStations);

// The index of the first group of that name (case-sensitive); -1 when there is none.
int IndexOfStationGroup(const TDBStationGroupArray& iGroups, const QString& iName);
