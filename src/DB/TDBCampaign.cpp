/*
 * Holds a campaign's weekly bookings as one bit per cell and converts the campaign to and from
 * JSON, and its grid alone to and from XML. Reads and writes of a single cell go through
 * CellIndex, which checks the range before it computes the bit. ForEachEntry feeds the booked
 * cells to both writers in the same order. Both readers clear the grid first, so they replace it
 * and do not merge. They treat bad coordinates differently: Load drops such an entry,
 * SetEntriesXML moves it to the nearest cell.
 */
#include "DB/TDBCampaign.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <algorithm>

// The list exists from the start because Save, Load and their callers use Stations without a null
// check.
TDBCampaign::TDBCampaign() : Stations(MakeRef<TStringsAdapter>()) {}

bool TDBCampaign::InGrid(int iWeekday, int iHour, int iBlock) {
  return iWeekday >= 1 && iWeekday <= 7 && iHour >= 0 && iHour <= 23 && iBlock >= 1 && iBlock <= kBlocks;
}

std::size_t TDBCampaign::CellIndex(int iWeekday, int iHour, int iBlock) {
  // The check has to come first, as a wrong coordinate can still yield a valid bit: block 129 of
  // hour 0 would land on block 1 of hour 1.
  if (!InGrid(iWeekday, iHour, iBlock))
    throw ERangeError(FormatText(QStringLiteral("Campaign entry out of range: weekday %d, hour %d, block %d"),
                                 {iWeekday, iHour, iBlock}));
  // The weekday varies slowest and the block fastest. Weekday 2, hour 3, block 5 gives (1 * 24 +
  // 3) * 128 + 4 = 3460; the last cell (7, 23, 128) gives 21503, the top bit of the set.
  return (static_cast<std::size_t>(iWeekday - 1) * 24 + static_cast<std::size_t>(iHour)) * kBlocks +
         static_cast<std::size_t>(iBlock - 1);
}

bool TDBCampaign::GetEntry(int iWeekday, int iHour, int iBlock) const {
  return fEntries[CellIndex(iWeekday, iHour, iBlock)];
}

void TDBCampaign::SetEntry(int iWeekday, int iHour, int iBlock, bool iValue) {
  fEntries[CellIndex(iWeekday, iHour, iBlock)] = iValue;
}

bool TDBCampaign::HasEntry(int iWeekday, int iHour, int iBlock) const {
  // InGrid is asked first so that the short circuit keeps CellIndex from raising.
  return InGrid(iWeekday, iHour, iBlock) && fEntries[CellIndex(iWeekday, iHour, iBlock)];
}

// Visits the cells by weekday, then hour, then block, so equal grids are written in the same
// order, whatever the order of booking.
template <class F>
void TDBCampaign::ForEachEntry(F iCall) const {
  for (int weekday = 1; weekday <= 7; ++weekday)
    for (int hour = 0; hour <= 23; ++hour)
      for (int block = 1; block <= kBlocks; ++block)
        if (fEntries[CellIndex(weekday, hour, block)]) iCall(weekday, hour, block);
}

Ref<IPersistentObject> TDBCampaign::Save(bool iWithItem) const {
  const Ref<IPersistentObject> result = CreatePersistentObject();
  if (iWithItem) result->SetString(QStringLiteral("Item"), Item);
  result->SetString(QStringLiteral("Description"), Description);
  result->SetString(QStringLiteral("Position"), TEnum<TDBCampaignPosition>::ToKey(Position));
  result->SetInteger(QStringLiteral("Priority"), Priority);
  // An empty reminder and open dates are left out; Load turns the missing names back into an empty
  // text and 0.
  if (!Reminder.isEmpty()) result->SetString(QStringLiteral("Reminder"), Reminder);
  if (NotBefore > 0) result->SetString(QStringLiteral("NotBefore"), DateTimeToISO(NotBefore));
  if (NotAfter > 0) result->SetString(QStringLiteral("NotAfter"), DateTimeToISO(NotAfter));
  result->SetBoolean(QStringLiteral("Enabled"), Enabled);
  result->SetValue(QStringLiteral("Stations"), Stations->Save());
  // Region 0 is no region: it would not be read back.
  const Ref<IPersistentArray> regions = result->CreateArray(QStringLiteral("Regions"));
  for (int region = 1; region < static_cast<int>(Regions.size()); ++region)
    if (Regions[region]) regions->AddInteger(region);
  const Ref<IPersistentArray> entries = result->CreateArray(QStringLiteral("Entries"));
  ForEachEntry([&](int iWeekday, int iHour, int iBlock) {
    entries->AddObject()
        ->SetInteger(QStringLiteral("Weekday"), iWeekday)
        ->SetInteger(QStringLiteral("Hour"), iHour)
        ->SetInteger(QStringLiteral("Block"), iBlock);
  });
  return result;
}

void TDBCampaign::Load(const Ref<IPersistentObject>& iSource) {
  fEntries.reset();
  // Cleared here because the list is loaded below only if the source has a "Stations" array;
  // otherwise the previous campaign's stations would remain.
  Stations->Clear();
  Regions.reset();
  Item = iSource->FindString(QStringLiteral("Item"), {});
  Description = iSource->FindString(QStringLiteral("Description"), {});
  Reminder = iSource->FindString(QStringLiteral("Reminder"), {});
  Position = TEnum<TDBCampaignPosition>::FromKey(iSource->FindString(QStringLiteral("Position"), {}), cpAnywhere);
  Priority = static_cast<int>(iSource->FindInteger(QStringLiteral("Priority"), 0));
  NotBefore = ISOToDateTime(iSource->FindString(QStringLiteral("NotBefore"), {}), 0);
  NotAfter = ISOToDateTime(iSource->FindString(QStringLiteral("NotAfter"), {}), 0);
  Enabled = iSource->FindBoolean(QStringLiteral("Enabled"), true);
  Ref<IPersistentArray> list;
  if (iSource->FindArray(QStringLiteral("Stations"), list)) Stations->Load(list);
  if (iSource->FindArray(QStringLiteral("Regions"), list))
    for (int i = 0; i < list->GetCount(); ++i) {
      const Ref<IPersistentStorage> element = list->GetItem(i);
      if (element->GetType() != ptNumber) continue;
      const double region = element->AsNumber()->GetValue();
      // The range is tested on the double, before the cast, since converting a double that does
      // not fit is undefined and bitset::set throws from 256 on. A fraction is cut off: 3.7 sets
      // region 3, while 255.5 is dropped.
      if (region >= 1 && region <= 255) Regions.set(static_cast<std::size_t>(region));
    }
  if (iSource->FindArray(QStringLiteral("Entries"), list))
    for (int i = 0; i < list->GetCount(); ++i) {
      const Ref<IPersistentStorage> element = list->GetItem(i);
      if (element->GetType() != ptObject) continue;
      const Ref<IPersistentObject> entry = element->AsObject();
      const auto read = [&](const char* iName) {
        // Clamped while still 64 bits wide, because narrowing first could turn 4294967297 into a
        // valid 1. The limits -1 and 129 lie outside the grid for all three coordinates, so a
        // missing or huge value is still rejected by InGrid.
        return std::clamp<std::int64_t>(entry->FindInteger(QString::fromLatin1(iName), -1), -1, kBlocks + 1);
      };
      const int weekday = static_cast<int>(read("Weekday"));
      const int hour = static_cast<int>(read("Hour"));
      const int block = static_cast<int>(read("Block"));
      if (InGrid(weekday, hour, block)) SetEntry(weekday, hour, block, true);
    }
}

Ref<ISXMLNode> TDBCampaign::GetEntriesXML(const Ref<ISXMLDocument>& iDocument) const {
  const Ref<ISXMLNode> result = iDocument->CreateElement(QStringLiteral("Entries"));
  ForEachEntry([&](int iWeekday, int iHour, int iBlock) {
    const Ref<ISXMLNode> entry = result->AddChild(QStringLiteral("Entry"));
    entry->SetAttribute(QStringLiteral("Weekday"), QString::number(iWeekday));
    entry->SetAttribute(QStringLiteral("Hour"), QString::number(iHour));
    entry->SetAttribute(QStringLiteral("Block"), QString::number(iBlock));
  });
  return result;
}

void TDBCampaign::SetEntriesXML(const Ref<ISXMLNode>& iNode) {
  fEntries.reset();
  const Ref<ISXMLNodeList> children = iNode->GetChildNodes();
  for (int i = 0; i < children->GetCount(); ++i) {
    const Ref<ISXMLNode> child = children->GetItem(i);
    if (child->GetNodeName() != QStringLiteral("Entry")) continue;
    const auto read = [&](const char* iName, int iLow, int iHigh) {
      // toInt gives 0 for a missing or unreadable attribute, which the clamp turns into the lowest
      // value. An "Entry" without attributes thus books weekday 1, hour 0, block 1, and hour 24
      // becomes 23.
      return std::clamp(child->GetAttribute(QString::fromLatin1(iName)).toInt(), iLow, iHigh);
    };
    // The clamped values cannot make SetEntry raise. Entries that end up in the same cell set the
    // same bit again.
    SetEntry(read("Weekday", 1, 7), read("Hour", 0, 23), read("Block", 1, kBlocks), true);
  }
}
