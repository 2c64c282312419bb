#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"

#include <QString>

#include <cstdint>

class IDatabase;
class IPlaylistItem;

// The kind of a node of the GUI's database tree.
using TDatabaseTreeNodeType = std::uint8_t;

// The kinds of nodes the databases add; the tree view picks their icons by them.
enum TDBTreeNode : TDatabaseTreeNodeType {
  kNodeDatabase = 0,
  kNodeItem = 1,
  kNodeFolders = 5,
  kNodeArtists = 6,
  kNodeFolder = 7,
  kNodeAttributes = 8,
  kNodeAttribute = 9,
  kNodeAttributeValue = 10,
  kNodeValueGroup = 11,
  kNodeTypes = 12,
  kNodeType = 13,
  kNodeArtist = 14,
  kNodeNoArtist = 15,
  kNodeAdvertising = 16,
  kNodeCurrentCampaigns = 17,
  kNodeAllCampaigns = 18,
};

// What the tree view keeps per node and hands back when the node is expanded. Users that copy or
// destroy it include the playlist item's header.
struct TDatabaseNodeData {
  Ref<IDatabase> Database;
  TDatabaseTreeNodeType NodeType = 0;
  QString Caption;
  TTimeValue Duration = 0;
  bool ExpectChildren = false;
  // First and second key of the node (folder ID, attribute name and value, type key …).
  QString Data;
  QString Data2;
  // The grouping level of a group of values.
  std::int32_t SubType = 0;
  Ref<IPlaylistItem> Item;
};

// The GUI's tree of databases, which opens level by level: a database adds the children of a node
// when the user expands it. The GUI thread.
class IDatabaseTree : public virtual IInterface {
public:
  static constexpr TGUID IID = "{E4D94B7B-283D-41A8-95B9-3BB4F0C35A00}"_guid;

  // Adds a child of iParent (0: the root); returns the new node's handle.
  virtual std::uint32_t AddNode(std::uint32_t iParent, const Ref<IDatabase>& iDatabase,
                                TDatabaseTreeNodeType iNodeType, const QString& iCaption, bool iExpectChildren,
                                TTimeValue iDuration, const QString& iData, const QString& iData2,
                                std::int32_t iSubType, const Ref<IPlaylistItem>& iItem) = 0;
  // A copy of the node's record; an empty record for a handle the tree does not know.
  virtual TDatabaseNodeData GetDataOfNode(std::uint32_t iNode) = 0;
  virtual QString GetCaptionOfNode(std::uint32_t iNode) = 0;
};
