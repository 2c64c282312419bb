/*
 * Presents an event list as rows with a check box, two times, a description and the actions. The
 * base class makes the nodes from the list's items; the overrides here supply their text, check
 * state, flags and sort order, reaching the event behind a node through EventOfNode. A node's
 * Check mirrors the event's enabled flag: it is refreshed when the node is set up or its item
 * changes, and a click on the box travels the other way through SetNodeData.
 */
#include "GUI/ActionEditors/TEventListView.h"

#include "Playlist/IActionList.h"
#include "Playlist/IEventList.h"
#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/NaturalCompare.h"
#include "Classes/Base/Translate.h"

#include <QHeaderView>

namespace {

const QString kExecutionFormat = QStringLiteral("ddddd, tt");

// A missing event counts as unchecked, so callers can pass the result of Supports without testing
// it.
Qt::CheckState EnabledState(const Ref<IEventListItem>& iEvent) {
  return iEvent && iEvent->GetEnabled() ? Qt::Checked : Qt::Unchecked;
}

// Each action's title, or its caption when it has none.
QString ActionsText(const Ref<IActionList>& iActions) {
  // Actions titled "Jingle" and "" with the caption "Stop" give "Jingle, Stop"; an empty action
  // list gives an empty text.
  QStringList names;
  for (int i = 0, count = iActions->GetCount(); i < count; ++i) {
    const Ref<IAction> action = iActions->GetItem(i);
    const QString title = action->GetTitle();
    names.append(title.isEmpty() ? action->GetCaption() : title);
  }
  return names.join(QStringLiteral(", "));
}

// Missing times (iNone and below) sort first.
int CompareTimes(TDateTime iFirst, TDateTime iSecond, TDateTime iNone) {
  const bool firstMissing = iFirst <= iNone;
  const bool secondMissing = iSecond <= iNone;
  // With iNone = -1, a first time of -1 and a second of 45000.5 give 0 - 1 = -1, so the missing
  // one comes first. Two missing times give 0 and count as equal, whatever their values.
  if (firstMissing || secondMissing) return int(secondMissing) - int(firstMissing);
  return iFirst < iSecond ? -1 : iFirst > iSecond ? 1 : 0;
}

}  // namespace

TEventListView::TEventListView(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TSerializableListTreeView(iOwner, iInstance) {
  // The titles must stand in the order of TColumn, because its values serve as column numbers
  // throughout.
  Model().SetColumns({Translate("Next Execution"), Translate("Last Execution"), Translate("Description"),
                      Translate("Actions")});
  setRootIsDecorated(false);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  QHeaderView& columns = *header();
  columns.setStretchLastSection(true);
  columns.resizeSection(colNextExecution, 144);
  columns.resizeSection(colLastExecution, 120);
  columns.resizeSection(colDescription, 150);
  columns.setSortIndicatorShown(true);
  // Ascending order shows events without a next execution on top, followed by the soonest one.
  columns.setSortIndicator(colNextExecution, Qt::AscendingOrder);
  SetAutoSort(true);
}

// Keeps the list under its event list interface as well, so that EventList() needs no conversion
// on each call.
void TEventListView::DoSetList(const Ref<IBaseList>& iList) {
  TSerializableListTreeView::DoSetList(iList);
  fEventList = Supports<IEventList>(iList);
}

// Gives null when the node's item is not an event; the methods here test for that before using the
// result.
Ref<IEventListItem> TEventListView::EventOfNode(const TListTreeNode& iNode) const {
  return Supports<IEventListItem>(iNode.Item);
}

std::vector<Ref<IEventListItem>> TEventListView::SelectedEvents() const {
  std::vector<Ref<IEventListItem>> events;
  for (TListTreeNode* node : SelectedNodes())
    if (const Ref<IEventListItem> event = EventOfNode(*node)) events.push_back(event);
  return events;
}

void TEventListView::InitNodeWithListItem(TListTreeNode& ioNode, const Ref<IInterface>& iItem,
                                          const Ref<IInterface>& iMetadata) {
  TSerializableListTreeView::InitNodeWithListItem(ioNode, iItem, iMetadata);
  ioNode.Check = EnabledState(Supports<IEventListItem>(iItem));
}

void TEventListView::ItemChanged(const Ref<IInterface>& iItem, TListTreeNode& ioNode) {
  // Set before the base class handles the change, so that it already finds the new state in the
  // node.
  ioNode.Check = EnabledState(Supports<IEventListItem>(iItem));
  TSerializableListTreeView::ItemChanged(iItem, ioNode);
}

QString TEventListView::GetCellText(const TListTreeNode& iNode, int iColumn) {
  const Ref<IEventListItem> event = EventOfNode(iNode);
  if (!event) return {};
  switch (iColumn) {
    case colNextExecution: {
      const TDateTime next = event->GetNextExecution();
      // The two time columns mark "none" differently: here only negative values are blank, while a
      // last execution of 0 is blank too. CompareNodes passes a matching limit for each column.
      return next < 0 ? QString() : FormatDateTimeEx(kExecutionFormat, next);
    }
    case colLastExecution: {
      const TDateTime last = event->GetLastExecution();
      return last <= 0 ? QString() : FormatDateTimeEx(kExecutionFormat, last);
    }
    case colDescription:
      return event->GetDescription();
    case colActions:
      return ActionsText(event->GetActions());
    default:
      return {};
  }
}

QVariant TEventListView::NodeData(const TListTreeNode& iNode, int iColumn, int iRole) {
  // Only the first column answers for the check box; every other request goes to the base class.
  if (iRole == Qt::CheckStateRole && iColumn == colNextExecution) return iNode.Check;
  return TSerializableListTreeView::NodeData(iNode, iColumn, iRole);
}

// Accepts nothing but a click on the check box of an event; false tells Qt that no data was
// changed. The event is enabled or disabled immediately, then the model is told to report the node
// as changed.
bool TEventListView::SetNodeData(TListTreeNode& ioNode, int iColumn, const QVariant& iValue, int iRole) {
  const Ref<IEventListItem> event = EventOfNode(ioNode);
  if (iRole != Qt::CheckStateRole || iColumn != colNextExecution || !event) return false;
  ioNode.Check = iValue.value<Qt::CheckState>();
  event->SetEnabled(ioNode.Check == Qt::Checked);
  Model().NodeChanged(&ioNode);
  return true;
}

Qt::ItemFlags TEventListView::NodeFlags(const TListTreeNode& iNode, int iColumn) {
  const Qt::ItemFlags flags = TSerializableListTreeView::NodeFlags(iNode, iColumn);
  // Without this flag Qt would draw the box but ignore clicks on it.
  return iColumn == colNextExecution ? flags | Qt::ItemIsUserCheckable : flags;
}

// Times are compared as numbers, since their formatted text would sort by its leading digits and
// not by time. The remaining columns compare the text they show. Nodes without an event count as
// equal to any other.
int TEventListView::CompareNodes(const TListTreeNode& iFirst, const TListTreeNode& iSecond, int iColumn) {
  const Ref<IEventListItem> first = EventOfNode(iFirst);
  const Ref<IEventListItem> second = EventOfNode(iSecond);
  if (!first || !second) return 0;
  switch (iColumn) {
    case colNextExecution:
      return CompareTimes(first->GetNextExecution(), second->GetNextExecution(), -1);
    case colLastExecution:
      return CompareTimes(first->GetLastExecution(), second->GetLastExecution(), 0);
    default:
      return CompareTextNatural(GetCellText(iFirst, iColumn), GetCellText(iSecond, iColumn), false);
  }
}
