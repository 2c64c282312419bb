/*
 * Turns cue markers into rows of three columns and keeps them in time order. The base class gets
 * the text of a cell from GetCellText and the order of two rows from CompareNodes. Nodes that are
 * not cue markers, and comparisons in a column other than the time, go back to the base class.
 */
#include "GUI/Editors/TCueDataTreeView.h"

#include "GUI/TListTreeModel.h"

#include "Playlist/ICueData.h"

#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"

#include <QHeaderView>

TCueDataTreeView::TCueDataTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TSerializableListTreeView(iOwner, iInstance) {
  setObjectName(QStringLiteral("CueDataTreeView"));
  Model().SetColumns({Translate("Time"), Translate("Type"), Translate("Parameter")});
  header()->setVisible(true);
  header()->setStretchLastSection(true);
  header()->resizeSection(0, 80);
  header()->resizeSection(1, 100);
  header()->resizeSection(2, 200);
  header()->setSortIndicatorShown(true);
  header()->setSortIndicator(0, Qt::AscendingOrder);
  SetAutoSort(true);
}

QString TCueDataTreeView::GetCellText(const TListTreeNode& iNode, int iColumn) {
  const Ref<ICueDataItem> marker = Supports<ICueDataItem>(iNode.Item);
  if (!marker) return TSerializableListTreeView::GetCellText(iNode, iColumn);
  switch (iColumn) {
    case 0:
      return FormatDuration(QStringLiteral("hh:nn:ss.zzz"), false, marker->GetPosition());
    case 1:
      return marker->GetDescription();
    case 2:
      return marker->GetParameters();
    default:
      return {};
  }
}

// Follows the usual sign convention: 9.5 against 10.25 gives -1, the reverse gives 1 and equal
// positions give 0. Compared as plain text, 10.25 would come before 9.5.
int TCueDataTreeView::CompareNodes(const TListTreeNode& iFirst, const TListTreeNode& iSecond, int iColumn) {
  const Ref<ICueDataItem> first = Supports<ICueDataItem>(iFirst.Item);
  const Ref<ICueDataItem> second = Supports<ICueDataItem>(iSecond.Item);
  if (iColumn != 0 || !first || !second) return TSerializableListTreeView::CompareNodes(iFirst, iSecond, iColumn);
  const TTimeValue a = first->GetPosition();
  const TTimeValue b = second->GetPosition();
  return a < b ? -1 : (a > b ? 1 : 0);
}
