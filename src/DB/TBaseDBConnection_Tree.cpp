// What the connection shows in the GUI's database tree: categories, folders, artists, item types,
// attributes with their values (dates grouped into years, months and days) and the items at the
// leaves. One level per expansion, at most two requests.
#include "DB/TBaseDBConnection.h"

#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Instance/IDatabaseTree.h"
#include "Classes/Instance/IStandardAttribute.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// Stands in the Data of the "Unsorted" node in place of a real folder ID and is sent as the folder
// filter like one.
const QString kUnsortedFolderID = QStringLiteral("unsorted");

// The grouping of a value group by its level: the pattern after the group's prefix, and what its
// matches become.
struct TValueGrouping {
  // The full pattern is Head, the escaped prefix of the parent node, then Tail. Capture group 2
  // must be the caption of the new node and, for value groups, group 1 the prefix for its
  // children.
  QString Head;
  QString Tail;
  TDatabaseTreeNodeType NodeType;
  // Row of kGroupingByLevel that the new group node uses when it is expanded in turn; it has no
  // effect for value nodes.
  int Level;
};

// The position of a row is the SubType stored in the nodes, so reordering rows means changing the
// levels too. Rows 0 and 1 split dates: prefix "2024-" gives the group "2024-03" with prefix
// "2024-03-", which gives the value "2024-03-05". Rows 2 to 4 split date-times one step further:
// under "2024-03-05T" the captions are times such as "14:30:00".
const TValueGrouping kGroupingByLevel[] = {
    {QStringLiteral("^(("), QStringLiteral("\\d\\d)-)\\d\\d$"), kNodeValueGroup, 1},
    {QStringLiteral("^(("), QStringLiteral("\\d\\d))$"), kNodeAttributeValue, 0},
    {QStringLiteral("^(("), QStringLiteral("\\d\\d)-)\\d\\dT\\d\\d:\\d\\d:\\d\\d$"), kNodeValueGroup, 3},
    {QStringLiteral("^(("), QStringLiteral("\\d\\d)T)\\d\\d:\\d\\d:\\d\\d$"), kNodeValueGroup, 4},
    {QStringLiteral("^("), QStringLiteral(")(\\d\\d:\\d\\d:\\d\\d)$"), kNodeAttributeValue, 0},
};

// Turns an answer that is an array of strings into a list, in the order of the answer.
QStringList StringsOf(const Ref<IPersistentStorage>& iAnswer) {
  QStringList result;
  const Ref<IPersistentArray> array = iAnswer->AsArray();
  for (int i = 0; i < array->GetCount(); ++i) result.append(array->GetItem(i)->AsString()->GetValue());
  return result;
}

}  // namespace

// Adds the direct children of iParent, chosen by its node type. What a node needs for its own
// expansion is stored when it is created: folders keep their ID in Data, values the attribute name
// in Data and the value in Data2, value groups the name, the prefix and the table row in SubType.
// Writers and readers of these fields in the switch must agree.
void TBaseDBConnection::FillDatabaseTree(const Ref<IDatabaseTree>& iTree, std::uint32_t iParent,
                                         const TDatabaseNodeData& iParentData) {
  const Ref<IDatabase> self(this);
  const auto add = [&](TDatabaseTreeNodeType iType, const QString& iCaption, const QString& iData = {},
                       const QString& iData2 = {}, int iSubType = 0) {
    iTree->AddNode(iParent, self, iType, iCaption, true, 0, iData, iData2, iSubType, {});
  };
  // Adds the leaves for a filter. Each node also carries the deserialized item, so no further
  // request is made for it here.
  const auto items = [&](std::initializer_list<QString> iFilter, bool iTitleOnly = false) {
    const Ref<IStrings> parameters = Parameters(iFilter);
    parameters->Add(QStringLiteral("icons=true"));
    const Ref<IPersistentArray> objects = Request(QStringLiteral("GET"), QStringLiteral("/items"), parameters)->AsArray();
    for (int i = 0; i < objects->GetCount(); ++i) {
      const Ref<IPersistentObject> object = objects->GetItem(i)->AsObject();
      const QString title = object->FindString(QStringLiteral("Title"), {});
      // Below an artist node the artist would be the same on each line, so only the title is shown
      // there.
      const QString caption =
          iTitleOnly ? title : QStringLiteral("%1 - %2").arg(object->FindString(QStringLiteral("Artist"), {}), title);
      iTree->AddNode(iParent, self, kNodeItem, caption, false, object->FindNumber(QStringLiteral("Duration"), 0),
                     object->FindString(QStringLiteral("DatabaseID"), {}), {}, 0, DeserializePlaylistItem(object));
    }
  };
  const auto folders = [&](const QString& iParentFolder) {
    const Ref<IPersistentArray> objects = GetFolders(iParentFolder);
    for (int i = 0; i < objects->GetCount(); ++i) {
      const Ref<IPersistentObject> folder = objects->GetItem(i)->AsObject();
      add(kNodeFolder, folder->FindString(QStringLiteral("Name"), {}), folder->FindString(QStringLiteral("ID"), {}));
    }
  };
  const auto values = [&](const QString& iName, const QString& iPrefix) {
    const Ref<IStrings> parameters = Parameters({QStringLiteral("attributevalues"), QStringLiteral("name=") + iName});
    // Tests for null, not for empty: a null prefix asks for all values of the attribute, while an
    // empty one would still be sent as a parameter.
    if (!iPrefix.isNull()) parameters->Add(QStringLiteral("prefix=") + iPrefix);
    return StringsOf(Request(QStringLiteral("GET"), QStringLiteral("/items"), parameters));
  };
  // Values matching the pattern leave the list; each first group 2 becomes a node.
  const auto group = [&](QStringList& ioValues, const QRegularExpression& iPattern, const QString& iName,
                         TDatabaseTreeNodeType iType, int iLevel) {
    // Many values share one group: "2024-01-05" and "2024-02-01" both yield "2024", which must
    // appear once. The second is still taken out of the list.
    QSet<QString> seen;
    for (auto value = ioValues.begin(); value != ioValues.end();) {
      const QRegularExpressionMatch match = iPattern.match(*value);
      if (!match.hasMatch()) {
        ++value;
        continue;
      }
      if (const QString key = match.captured(2); !seen.contains(key)) {
        seen.insert(key);
        // A group passes on the matched prefix, such as "2024-", for its next expansion. A value
        // node passes on the whole value, since its caption may be just the time part.
        if (iType == kNodeValueGroup)
          add(kNodeValueGroup, key, iName, match.captured(1), iLevel);
        else
          add(kNodeAttributeValue, key, iName, *value);
      }
      // erase returns the position after the removed value, so the loop must not advance in this
      // branch.
      value = ioValues.erase(value);
    }
  };

  switch (iParentData.NodeType) {
    case kNodeDatabase:
      add(kNodeFolders, Translate("Folders"));
      add(kNodeArtists, Translate("Artists"));
      add(kNodeTypes, Translate("Types"));
      add(kNodeAttributes, Translate("Attributes"));
      if (AdvertisingModuleAvailable()) add(kNodeAdvertising, Translate("Advertising"));
      break;
    case kNodeFolders:
      folders(QStringLiteral("root"));
      // Not a folder from GetFolders, so it is added by hand after the real ones.
      add(kNodeFolder, Translate("Unsorted"), kUnsortedFolderID);
      break;
    case kNodeArtists: {
      const Ref<IPersistentArray> artists =
          Request(QStringLiteral("GET"), QStringLiteral("/items"), Parameters({QStringLiteral("artists")}))->AsArray();
      for (int i = 0; i < artists->GetCount(); ++i) {
        const QString name = artists->GetItem(i)->AsObject()->FindString(QStringLiteral("Name"), {});
        // Tracks without an artist need a node type of their own: an artist node filters by its
        // caption, and this caption is translated text.
        if (name.isEmpty())
          add(kNodeNoArtist, Translate("(not set)"));
        else
          add(kNodeArtist, name);
      }
      break;
    }
    case kNodeFolder:
      // The unsorted node has no subfolders to ask for, so it costs one request; a real folder
      // needs two.
      if (iParentData.Data != kUnsortedFolderID) folders(iParentData.Data);
      items({QStringLiteral("folder=") + iParentData.Data});
      break;
    case kNodeAttributes:
      for (const QString& name :
           StringsOf(Request(QStringLiteral("GET"), QStringLiteral("/items"), Parameters({QStringLiteral("attributes")}))))
        add(kNodeAttribute, name);
      break;
    case kNodeAttribute: {
      const QString name = iParentData.Caption;
      // The null prefix fetches the complete list once; the grouping below works on it without
      // further requests.
      QStringList list = values(name, QString());
      const Ref<IStandardAttributeList> attributes = Instance()->GetStandardAttributes();
      // The attribute list and the entry may both be null; the values are then listed plainly.
      const Ref<IStandardAttribute> attribute = attributes ? attributes->FindByName(name) : nullptr;
      // The start level must fit the kind: 0 leads into the date rows of the table, 2 into the
      // date-time rows.
      if (attribute && attribute->GetKind() == akDate)
        group(list, QRegularExpression(QStringLiteral("^((\\d\\d\\d\\d)-)\\d\\d-\\d\\d$")), name, kNodeValueGroup, 0);
      else if (attribute && attribute->GetKind() == akDateTime)
        group(list, QRegularExpression(QStringLiteral("^((\\d\\d\\d\\d)-)\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$")), name,
              kNodeValueGroup, 2);
      // Whatever was not grouped is shown directly: all values of other attributes, and for dates
      // those of a different form, such as "unknown".
      for (const QString& value : list) add(kNodeAttributeValue, value, name, value);
      break;
    }
    case kNodeAttributeValue:
      items({QStringLiteral("attribute=") + iParentData.Data, QStringLiteral("value=") + iParentData.Data2});
      break;
    case kNodeValueGroup: {
      // SubType is used as an array index, so a value outside 0 to 4 adds nothing.
      if (iParentData.SubType < 0 || iParentData.SubType >= int(std::size(kGroupingByLevel))) break;
      const TValueGrouping& grouping = kGroupingByLevel[iParentData.SubType];
      // What stays in this list after grouping is not shown. A value such as "2024-summer" did not
      // fit the year pattern either and already stands directly below the attribute.
      QStringList list = values(iParentData.Data, iParentData.Data2);
      // The prefix is a value the database gave: taken literally, never as a pattern.
      group(list, QRegularExpression(grouping.Head + QRegularExpression::escape(iParentData.Data2) + grouping.Tail),
            iParentData.Data, grouping.NodeType, grouping.Level);
      break;
    }
    case kNodeTypes:
      // Starts after pitUnknown, so that type gets no node. The caption is for display, the key is
      // what the type filter sends.
      for (int type = pitUnknown + 1; type < TEnum<TPlaylistItemType>::Count(); ++type)
        add(kNodeType, TEnum<TPlaylistItemType>::ToCaption(TEnum<TPlaylistItemType>::FromOrd(type)),
            TEnum<TPlaylistItemType>::ToKey(TEnum<TPlaylistItemType>::FromOrd(type)));
      break;
    case kNodeType:
      items({QStringLiteral("type=") + iParentData.Data});
      break;
    case kNodeArtist:
      // Artist nodes are created without Data, so the caption itself is the filter and must stay
      // the unaltered name.
      items({QStringLiteral("artist=") + iParentData.Caption}, true);
      break;
    case kNodeNoArtist:
      items({QStringLiteral("artist=")}, true);
      break;
    case kNodeAdvertising:
      add(kNodeCurrentCampaigns, Translate("Current"));
      add(kNodeAllCampaigns, Translate("All"));
      break;
    case kNodeCurrentCampaigns:
      items({QStringLiteral("withcampaign=current")});
      break;
    case kNodeAllCampaigns:
      items({QStringLiteral("withcampaign=all")});
      break;
    default:
      break;
  }
}
