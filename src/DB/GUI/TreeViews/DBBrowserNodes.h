#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class IDBConnection;

// The kinds of node of the database browser tree.
enum TDBBrowserNodeType : int {
  bnNone = 0,
  bnDatabase = 1,
  bnUnsorted = 3,
  bnFolderRoot = 4,
  bnFolder = 5,
  bnAttributeRoot = 101,
  bnAttribute = 102,
  bnAttributeValue = 103,
  bnStorageRoot = 104,
  bnStorage = 105,
  bnArtistRoot = 107,
  bnArtist = 109,
  bnArtistNotSet = 110,
  bnTypeRoot = 111,
  bnItemType = 112,
  bnDateGroup = 113,
  bnAdvertising = 114,
  bnCurrentCampaigns = 115,
  bnAllCampaigns = 116,
  bnEverything = 117,
};

// What a node of the browser tree stands for. SubType is the level of a date group (0 a year of
// dates, 1 a month of dates, 2 a year, 3 a month, 4 a day of date-times); id a folder's or a
// storage's ID or an item type's ordinal.
struct TDBBrowserNodeData {
  TDBBrowserNodeType NodeType = bnNone;
  int SubType = 0;
  QString id;
  QString Caption;
  bool ExpectChildren = false;
  QString AttributeName;
  QString AttributeValue;
  QString Prefix;
};

// The kinds of the date attributes, by attribute name, as the tree groups their values.
using TDBDateAttributeKinds = QHash<QString, TAttributeKind>;

// The children of a node as the database gives them now, in the order the tree shows them: the
// database's categories, a folder's subfolders (the folder root's with "Unsorted" last), attribute
// names and values with dates grouped by year, month and day (newest group first, values that are
// no date after the groups), storages, artists, item types. Runs the node's requests on the
// calling thread; raises the connection's failure.
std::vector<TDBBrowserNodeData> FetchBrowserChildren(const Ref<IDBConnection>& iDatabase,
                                                     const TDBBrowserNodeData& iParent,
                                                     const TDBDateAttributeKinds& iDateAttributes,
                                                     bool iAdvertising);

// Groups the values that match the expression (group 1: the prefix, group 2: the caption) into
// ioChildren: a caption not yet among them becomes a new first child (of kind iNodeType, level
// iLevel, the value as AttributeValue for attribute values); matched values leave ioValues.
void GroupAttributeValues(QStringList& ioValues, const QString& iPattern, const QString& iAttributeName,
                          bool iExpectChildren, int iLevel, TDBBrowserNodeType iNodeType,
                          std::vector<TDBBrowserNodeData>& ioChildren);
