#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TEnum.h"

#include <QString>

#include <bitset>

class IPersistentObject;
class ISXMLDocument;
class ISXMLNode;
class IStrings;

// Where in its block a campaign's spot goes.
#define TREVALON_TDBCampaignPosition(V) \
  V(cpAnywhere, "Anywhere")             \
  V(cpBeginning, "Towards beginning")   \
  V(cpEnd, "Towards end")
TREVALON_ENUM(TDBCampaignPosition, "cp", TREVALON_TDBCampaignPosition)

// A booking of one spot (a library item) into advertising blocks on a weekly grid of weekday (1
// Monday to 7), hour (0 to 23) and block (1 to 128), with its place in the block, priority (lower
// first), reminder spot, validity (NotBefore inclusive, NotAfter exclusive, 0: open), stations and
// regions (1 to 255). Owned by its user.
class TDBCampaign {
public:
  static constexpr int kBlocks = 128;

  TDBCampaign();

  QString Item;
  QString Description;
  TDBCampaignPosition Position = cpAnywhere;
  int Priority = 0;
  QString Reminder;
  TDateTime NotBefore = 0;
  TDateTime NotAfter = 0;
  bool Enabled = true;
  Ref<IStrings> Stations;
  std::bitset<256> Regions;

  // Outside the grid GetEntry and SetEntry raise ERangeError; HasEntry is false.
  bool GetEntry(int iWeekday, int iHour, int iBlock) const;
  void SetEntry(int iWeekday, int iHour, int iBlock, bool iValue);
  bool HasEntry(int iWeekday, int iHour, int iBlock) const;

  // The JSON form; "Item" only with iWithItem (an item's own list leaves it out).
  Ref<IPersistentObject> Save(bool iWithItem) const;
  // Entries outside the grid and regions outside 1 to 255 are dropped.
  void Load(const Ref<IPersistentObject>& iSource);
  // The booked cells as the element "Entries" of "Entry" elements (attributes "Weekday", "Hour",
  // "Block"), created in the document.
  Ref<ISXMLNode> GetEntriesXML(const Ref<ISXMLDocument>& iDocument) const;
  // Replaces the grid by the node's "Entry" children; values outside the grid are clamped into it.
  void SetEntriesXML(const Ref<ISXMLNode>& iNode);

private:
  static bool InGrid(int iWeekday, int iHour, int iBlock);
  static std::size_t CellIndex(int iWeekday, int iHour, int iBlock);
  template <class F>
  void ForEachEntry(F iCall) const;

  std::bitset<7 * 24 * kBlocks> fEntries;
};
