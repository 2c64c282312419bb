/*
 * Turns one node of the database browser into the list of its children, without touching any
 * widget, so it can run off the main thread. The parent's kind selects a fixed list, a request to
 * the database, or both. Date values are grouped step by step: each group carries the prefix its
 * values share and a level, and opening it sends the prefix back to the database and uses the
 * level to pick the next expression.
 */
#include "DB/GUI/TreeViews/DBBrowserNodes.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IDBConnection.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// How the values under a date group of each level are grouped: the expression's head and tail
// around the group's prefix, and what the matches become.
struct TDateGroupLevel {
  const char* Head;
  const char* Tail;
  TDBBrowserNodeType NodeType;
  // The row of this table that the new node uses when it is opened in turn; unused for attribute
  // values, which do not expand.
  int ChildLevel;
  bool ChildExpects;
};

// Indexed by the SubType of the opened group. Rows 0 and 1 serve dates: under prefix "2024-" the
// value "2024-05-17" gives the group "2024-05" with prefix "2024-05-", and under that the value
// itself. Rows 2 to 4 serve date-times: "2024-05-17T08:30:00" passes through "2024-05" and
// "2024-05-17" (prefix "2024-05-17T") and ends as a leaf captioned "08:30:00". Reordering the rows
// breaks the ChildLevel numbers and the start levels 0 and 2 in FetchBrowserChildren.
constexpr TDateGroupLevel kDateGroupLevels[] = {
    {"^((", "\\d\\d)-)\\d\\d$", bnDateGroup, 1, true},
    {"^((", "\\d\\d))$", bnAttributeValue, 0, false},
    {"^((", "\\d\\d)-)\\d\\dT\\d\\d:\\d\\d:\\d\\d$", bnDateGroup, 3, true},
    {"^((", "\\d\\d)T)\\d\\d:\\d\\d:\\d\\d$", bnDateGroup, 4, true},
    {"^(", ")(\\d\\d:\\d\\d:\\d\\d)$", bnAttributeValue, 0, false},
};

TDBBrowserNodeData BrowserNode(TDBBrowserNodeType iType, const QString& iCaption, bool iExpectChildren,
                               const QString& iID = {}) {
  TDBBrowserNodeData node;
  node.NodeType = iType;
  node.Caption = iCaption;
  node.ExpectChildren = iExpectChildren;
  node.id = iID;
  return node;
}

Ref<IStrings> RequestLines(std::initializer_list<QString> iLines) {
  const Ref<IStrings> lines = MakeRef<TStringsAdapter>();
  for (const QString& line : iLines) lines->Add(line);
  return lines;
}

Ref<IPersistentArray> GetArray(const Ref<IDBConnection>& iDatabase, const QString& iURL,
                               std::initializer_list<QString> iLines) {
  return iDatabase->ProcessRequest(QStringLiteral("GET"), iURL, RequestLines(iLines), {}, {})->AsArray();
}

QStringList Texts(const Ref<IPersistentArray>& iArray) {
  QStringList texts;
  for (int i = 0; i < iArray->GetCount(); ++i) texts.append(iArray->GetItem(i)->AsString()->GetValue());
  return texts;
}

// Serves the folder root and ordinary folders alike. The subfolder count decides whether a folder
// gets an expand button, so no further request is needed to draw it.
void AddFolders(const Ref<IDBConnection>& iDatabase, const QString& iParent,
                std::vector<TDBBrowserNodeData>& ioChildren) {
  const Ref<IPersistentArray> folders = iDatabase->GetFolders(iParent);
  for (int i = 0; i < folders->GetCount(); ++i) {
    const Ref<IPersistentObject> folder = folders->GetItem(i)->AsObject();
    ioChildren.push_back(BrowserNode(bnFolder, folder->FindString(QStringLiteral("Name"), {}),
                                     folder->FindInteger(QStringLiteral("SubfolderCount"), 0) > 0,
                                     folder->FindString(QStringLiteral("ID"), {})));
  }
}

// Attribute values left over after grouping, in their order.
void AddAttributeValues(const QStringList& iValues, const QString& iAttribute,
                        std::vector<TDBBrowserNodeData>& ioChildren) {
  for (const QString& value : iValues) {
    TDBBrowserNodeData node = BrowserNode(bnAttributeValue, value, false);
    node.AttributeName = iAttribute;
    node.AttributeValue = value;
    ioChildren.push_back(node);
  }
}

}  // namespace

// Called once per level. With the year expression, the values "2023-01-05", "2023-07-01", "soon"
// and "2024-02-03" give the children 2024 and 2023 in that order, and "soon" stays in ioValues.
void GroupAttributeValues(QStringList& ioValues, const QString& iPattern, const QString& iAttributeName,
                          bool iExpectChildren, int iLevel, TDBBrowserNodeType iNodeType,
                          std::vector<TDBBrowserNodeData>& ioChildren) {
  const QRegularExpression expression(iPattern);
  QStringList left;
  for (const QString& value : ioValues) {
    const QRegularExpressionMatch match = expression.match(value);
    if (!match.hasMatch()) {
      left.append(value);
      continue;
    }
    const QString caption = match.captured(2);
    // The first value of a group creates its node and later ones are absorbed. The search covers
    // whatever ioChildren already held, and compares captions alone.
    if (std::none_of(ioChildren.begin(), ioChildren.end(),
                     [&](const TDBBrowserNodeData& iChild) { return iChild.Caption == caption; })) {
      TDBBrowserNodeData node = BrowserNode(iNodeType, caption, iExpectChildren);
      node.SubType = iLevel;
      node.Prefix = match.captured(1);
      node.AttributeName = iAttributeName;
      // The caption may be just the time of day, so the complete value is kept for filtering.
      if (iNodeType == bnAttributeValue) node.AttributeValue = value;
      // Inserting at the front reverses the order of the values: ascending input puts the newest
      // group on top.
      ioChildren.insert(ioChildren.begin(), node);
    }
  }
  // Replaced after the loop, because the loop is still iterating over ioValues.
  ioValues = left;
}

std::vector<TDBBrowserNodeData> FetchBrowserChildren(const Ref<IDBConnection>& iDatabase,
                                                     const TDBBrowserNodeData& iParent,
                                                     const TDBDateAttributeKinds& iDateAttributes,
                                                     bool iAdvertising) {
  std::vector<TDBBrowserNodeData> children;
  const QString items = QStringLiteral("/items");
  switch (iParent.NodeType) {
    case bnDatabase:
      children.push_back(BrowserNode(bnFolderRoot, Translate("Folders"), true));
      children.push_back(BrowserNode(bnArtistRoot, Translate("Artists"), true));
      children.push_back(BrowserNode(bnTypeRoot, Translate("Types"), true));
      children.push_back(BrowserNode(bnAttributeRoot, Translate("Attributes"), true));
      children.push_back(BrowserNode(bnStorageRoot, Translate("Storages"), true));
      if (iAdvertising) children.push_back(BrowserNode(bnAdvertising, Translate("Advertising"), true));
      children.push_back(BrowserNode(bnEverything, Translate("Everything"), false));
      break;
    case bnFolderRoot:
      AddFolders(iDatabase, QStringLiteral("root"), children);
      children.push_back(BrowserNode(bnUnsorted, Translate("Unsorted"), false));
      break;
    case bnFolder:
      AddFolders(iDatabase, iParent.id, children);
      break;
    case bnAttributeRoot:
      for (const QString& name : Texts(GetArray(iDatabase, items, {QStringLiteral("attributes")})))
        children.push_back(BrowserNode(bnAttribute, name, true));
      break;
    case bnAttribute: {
      QStringList values =
          Texts(GetArray(iDatabase, items, {QStringLiteral("attributevalues"), QStringLiteral("name=") + iParent.Caption}));
      // An attribute without a known kind counts as single-line text, so its values are listed
      // without grouping.
      const TAttributeKind kind = iDateAttributes.value(iParent.Caption, akSingleLine);
      if (kind == akDate)
        GroupAttributeValues(values, QStringLiteral("^((\\d\\d\\d\\d)-)\\d\\d-\\d\\d$"), iParent.Caption, true, 0,
                             bnDateGroup, children);
      else if (kind == akDateTime)
        GroupAttributeValues(values, QStringLiteral("^((\\d\\d\\d\\d)-)\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"),
                             iParent.Caption, true, 2, bnDateGroup, children);
      // For a date attribute this adds what the year expression did not match; for other kinds it
      // adds the whole list.
      AddAttributeValues(values, iParent.Caption, children);
      break;
    }
    case bnDateGroup: {
      // The level is used as an array index below, so a value outside the table gives no children
      // and sends no request.
      if (iParent.SubType < 0 || iParent.SubType >= static_cast<int>(std::size(kDateGroupLevels))) break;
      const TDateGroupLevel& level = kDateGroupLevels[iParent.SubType];
      QStringList values = Texts(GetArray(iDatabase, items,
                                          {QStringLiteral("attributevalues"), QStringLiteral("name=") + iParent.AttributeName,
                                           QStringLiteral("prefix=") + iParent.Prefix}));
      // The prefix is escaped because it becomes part of an expression and must match literally.
      // Values left over are not added here: those that are no date were already listed directly
      // under the attribute.
      GroupAttributeValues(values,
                           QLatin1String(level.Head) + QRegularExpression::escape(iParent.Prefix) +
                               QLatin1String(level.Tail),
                           iParent.AttributeName, level.ChildExpects, level.ChildLevel, level.NodeType, children);
      break;
    }
    case bnStorageRoot: {
      const Ref<IPersistentArray> storages = GetArray(iDatabase, QStringLiteral("/storages"), {});
      for (int i = 0; i < storages->GetCount(); ++i) {
        const Ref<IPersistentObject> storage = storages->GetItem(i)->AsObject();
        children.push_back(BrowserNode(bnStorage, storage->FindString(QStringLiteral("Name"), {}), false,
                                       storage->FindString(QStringLiteral("ID"), {})));
      }
      break;
    }
    case bnArtistRoot: {
      const Ref<IPersistentArray> artists = GetArray(iDatabase, items, {QStringLiteral("artists")});
      for (int i = 0; i < artists->GetCount(); ++i) {
        const QString name = artists->GetItem(i)->AsObject()->FindString(QStringLiteral("Name"), {});
        // An empty artist name gets a node kind of its own, so that its translated caption is
        // never taken for the name of an artist.
        children.push_back(name.isEmpty() ? BrowserNode(bnArtistNotSet, Translate("(not set)"), false)
                                          : BrowserNode(bnArtist, name, false));
      }
      break;
    }
    case bnTypeRoot:
      // The ordinal is stored as text in the node's ID, from which the tree later derives the type
      // key for filters and for changing an item's type.
      for (int type = 0; type < TEnum<TPlaylistItemType>::Count(); ++type)
        children.push_back(BrowserNode(bnItemType,
                                       type == pitUnknown ? Translate("(not set)")
                                                          : TEnum<TPlaylistItemType>::ToCaption(TEnum<TPlaylistItemType>::FromOrd(type)),
                                       false, QString::number(type)));
      break;
    case bnAdvertising:
      children.push_back(BrowserNode(bnCurrentCampaigns, Translate("Current campaigns"), false));
      children.push_back(BrowserNode(bnAllCampaigns, Translate("All campaigns"), false));
      // An ordinary item type node placed under advertising, so filtering treats it like the same
      // type under "Types".
      children.push_back(BrowserNode(bnItemType, Translate("Available spots"), false, QString::number(pitAdvertising)));
      break;
    default:
      break;
  }
  return children;
}
