/*
 * Shows each transition rule as one row of texts computed on demand from the rule itself. The
 * folder list loaded in the constructor serves to turn a rule's folder ID into a name. Other roles
 * and behaviour come from the base view, apart from the alignment of the count.
 */
#include "DB/GUI/TDBTransitionRuleListTreeView.h"

#include "DB/DBFolderTree.h"
#include "DB/IDBTransitionTemplate.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/IFactory.h"

#include <QHeaderView>

namespace {

// An empty name means no condition, so any value stored with it is ignored. Name "Mood" with value
// "Calm" gives "Mood=Calm"; without a value it gives "Mood".
QString TransitionConditionText(const QString& iName, const QString& iValue) {
  if (iName.isEmpty()) return {};
  return iValue.isEmpty() ? iName : FormatText(QStringLiteral("%s=%s"), {iName, iValue});
}

}  // namespace

TDBTransitionRuleListTreeView::TDBTransitionRuleListTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                                             const Ref<IDBConnection>& iDatabase)
    : TSerializableListTreeView(iOwner, iInstance), fDatabase(iDatabase) {
  setObjectName(QStringLiteral("DBTransitionRuleListTreeView"));
  // Created first, since GetFolderList writes into it.
  fFolders = iInstance->GetFactory()->CreateStrings();
  GetFolderList(fDatabase->GetFolders({}), true, fFolders);
  // The order must match TColumn, and the sections must exist before they are resized.
  Model().SetColumns({Translate("#"), Translate("Item 1"), Translate("Item 2"), Translate("Folder")});
  header()->resizeSection(trcCount, 30);
  header()->resizeSection(trcItem1, 150);
  header()->resizeSection(trcItem2, 150);
  header()->setStretchLastSection(true);
  header()->setSortIndicatorShown(false);
  setRootIsDecorated(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
}

TDBTransitionRuleListTreeView::~TDBTransitionRuleListTreeView() = default;

Ref<IDBTransitionRule> TDBTransitionRuleListTreeView::GetItemOfNode(const TListTreeNode& iNode) const {
  return Supports<IDBTransitionRule>(iNode.Item);
}

QString TDBTransitionRuleListTreeView::GetCellText(const TListTreeNode& iNode, int iColumn) {
  const Ref<IDBTransitionRule> rule = GetItemOfNode(iNode);
  // Rows that are not items, or whose item is not a transition rule, stay blank.
  if (iNode.Kind != TListTreeNode::kItemKind || !rule) return {};
  switch (iColumn) {
    case trcCount:
      return QString::number(rule->GetMusicItemCount());
    case trcItem1:
      return TransitionConditionText(rule->GetItem1AttributeName(), rule->GetItem1AttributeValue());
    case trcItem2:
      return TransitionConditionText(rule->GetItem2AttributeName(), rule->GetItem2AttributeValue());
    case trcFolder: {
      // Finds the line by its ID part; a folder no longer in the list shows as "?".
      const int line = fFolders->IndexOfName(rule->GetFolder());
      const QString name = line < 0 ? QStringLiteral("?") : fFolders->GetValueFromIndex(line);
      // With subfolders included, "Jingles" becomes "Jingles (+ subfolders)", the last word being
      // translated.
      return rule->GetRecursive() ? FormatText(QStringLiteral("%s (+ %s)"), {name, Translate("subfolders")}) : name;
    }
    default:
      return {};
  }
}

QVariant TDBTransitionRuleListTreeView::NodeData(const TListTreeNode& iNode, int iColumn, int iRole) {
  if (iRole == Qt::TextAlignmentRole && iColumn == trcCount) return int(Qt::AlignRight | Qt::AlignVCenter);
  return TSerializableListTreeView::NodeData(iNode, iColumn, iRole);
}
