/*
 * Turns a flat station list into groups for display. A first pass fills the complete list and
 * collects the distinct group names; a second picks each group's stations back out of that list,
 * which stays at the front of the result.
 */
#include "DB/DBStationGroups.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"

#include <QStringList>

#include <algorithm>

TDBStationGroupArray BuildStationGroups(const Ref<IStrings>& iStations) {
  TDBStationGroup all{Translate("All"), {}};
  QStringList groupNames;
  for (int i = 0; i < iStations->GetCount(); ++i) {
    const TDBStationInfo station{iStations->GetName(i), iStations->GetValueFromIndex(i)};
    all.Stations.push_back(station);
    const qsizetype separator = station.Name.lastIndexOf(u'\\');
    // "A\B\C" yields the group "A\B" only. "A" becomes a group if some station sits directly in
    // it, and then lists this one as "B\C".
    if (separator >= 0 && !groupNames.contains(station.Name.left(separator)))
      groupNames.append(station.Name.left(separator));
  }
  // Sorted as lists of names are shown: without regard to case, in every locale alike.
  std::sort(groupNames.begin(), groupNames.end(), [](const QString& iA, const QString& iB) {
    const int order = QString::compare(iA, iB, Qt::CaseInsensitive);
    // Names that differ only in case stay separate groups; this tie-break gives them a fixed
    // order.
    return order != 0 ? order < 0 : iA < iB;
  });
  TDBStationGroupArray result{std::move(all)};
  for (const QString& groupName : groupNames) {
    TDBStationGroup group{groupName, {}};
    const QString prefix = groupName + u'\\';
    for (const TDBStationInfo& station : result.front().Stations)
      if (station.Name.startsWith(prefix)) group.Stations.push_back({station.ID, station.Name.mid(prefix.size())});
    // Appended only after the loop over the front entry has ended, since growing the vector may
    // move that entry.
    result.push_back(std::move(group));
  }
  return result;
}

int IndexOfStationGroup(const TDBStationGroupArray& iGroups, const QString& iName) {
  const auto found =
      std::find_if(iGroups.begin(), iGroups.end(), [&](const TDBStationGroup& iGroup) { return iGroup.Name == iName; });
  // Entry 0 is searched too, so a group named like the translated "All" is found there first.
  return found == iGroups.end() ? -1 : static_cast<int>(found - iGroups.begin());
}
