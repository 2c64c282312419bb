/*
 * Shows the logger's entries as rows that can be sorted, filtered and copied. DoSetList resets the
 * map of entries, the first SyncWithList fills it from the list, and change messages then keep it
 * up to date; each sync builds the rows from the map. The filter works in two steps: a Hidden flag
 * on each node, set when the node is initialised or the filter changes, and ApplyFilter, which
 * passes the flags to the view.
 */
#include "GUI/TSystemLogTreeView.h"

#include "GUI/Clipboard.h"
#include "GUI/TPngImageList.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/NaturalCompare.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Logging/ILogEntryList.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IBaseMessage.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>

namespace {

// Shared by the time column and the copied lines, so both show the same text for an entry.
const QString kEntryTimeFormat = QStringLiteral("ddddd tt");

const TLogCategories kInitialLogFilter{lcInfo, lcError, lcWarning, lcStatus, lcUnknown};

// Null when the node's item is not a log entry; the callers check for that.
Ref<ILogEntry> EntryOf(const TListTreeNode& iNode) {
  return Supports<ILogEntry>(iNode.Item);
}

}  // namespace

// SetList comes last because it leads into the overrides below, which need the columns, filter and
// images in place. The menu's first action is null if the base menu is empty; otherwise the
// separator goes directly before it.
TSystemLogTreeView::TSystemLogTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseListTreeView(iOwner, iInstance),
      fFilter(kInitialLogFilter),
      fImages(CreatePngImageListFromStrings(16, QStringLiteral("logicon_"), false, false,
                                            TEnum<TLogCategory>::KeysToIStrings())) {
  Model().SetColumns({Translate("Time"), Translate("Message")});
  header()->resizeSection(0, 136);
  header()->resizeSection(1, 400);
  header()->setSortIndicatorShown(true);
  header()->setSortIndicator(0, Qt::DescendingOrder);
  SetAutoSort(true);
  QAction* first = PopupMenu().actions().value(0);
  fMICopy = AddMenuAction(Translate("Copy"), QKeySequence::Copy, first, [this] { CopySelection(); });
  PopupMenu().insertSeparator(first);
  SetList(Instance()->GetLogger()->GetEntries());
}

// The list is detached while this class is still whole: once the base destructor runs, virtual
// calls no longer reach the overrides here and the map is gone.
TSystemLogTreeView::~TSystemLogTreeView() {
  SetList(nullptr);
}

void TSystemLogTreeView::DoSetList(const Ref<IBaseList>& iList) {
  TBaseListTreeView::DoSetList(iList);
  fEntries.clear();
  // Taken at the first synchronisation, once the view observes the list.
  fNeedsSnapshot = static_cast<bool>(iList);
}

// Added entries are put in before removed ones are taken out, so an entry found in both arrays of
// a message ends up removed. Changes are collected until the last message of a batch: two log
// changes followed by an unrelated last message give one sync, because the flag outlives the
// message that set it.
void TSystemLogTreeView::DoProcessMessageEx(const Ref<IBaseMessage>& iMessage, int, bool iIsLast) {
  if (iMessage->GetMessageType() == kLogEntriesChangeMessage) {
    for (const Ref<ILogEntry>& entry : iMessage->GetData(0).value<TLogEntryArray>())
      fEntries.emplace(entry->GetSerial(), entry);
    for (const Ref<ILogEntry>& entry : iMessage->GetData(1).value<TLogEntryArray>())
      fEntries.erase(entry->GetSerial());
    fEntriesChanged = true;
  }
  if (iIsLast && fEntriesChanged) {
    fEntriesChanged = false;
    SyncWithList();
  }
}

void TSystemLogTreeView::SyncWithList() {
  if (!List()) return;
  if (fNeedsSnapshot) {
    fNeedsSnapshot = false;
    // Entries announced while the snapshot is taken arrive again as messages; the map keeps one.
    for (const Ref<IInterface>& item : TakeListSnapshot(*List()).Items)
      if (const Ref<ILogEntry> entry = Supports<ILogEntry>(item)) fEntries.emplace(entry->GetSerial(), entry);
  }
  // The rows come from the map, in ascending serial order, and not from the list. Entries carry no
  // metadata, but the metadata array must be as long as the items, hence the resize with empty
  // values.
  TListSnapshot snapshot;
  snapshot.Items.reserve(fEntries.size());
  for (const auto& [serial, entry] : fEntries) snapshot.Items.push_back(Ref<IInterface>(entry));
  snapshot.Metadata.resize(snapshot.Items.size());
  SyncListTreeNodes(*this, *this, Model(), Model().Root(), snapshot);
}

void TSystemLogTreeView::InitNodeWithListItem(TListTreeNode& ioNode, const Ref<IInterface>& iItem,
                                              const Ref<IInterface>& iMetadata) {
  TBaseListTreeView::InitNodeWithListItem(ioNode, iItem, iMetadata);
  const Ref<ILogEntry> entry = EntryOf(ioNode);
  // Sets the flag only; the view's row is hidden later, from EndSync. Items that are not log
  // entries stay hidden under every filter.
  ioNode.Hidden = !entry || !fFilter.Contains(entry->GetCategory());
}

void TSystemLogTreeView::EndSync() {
  TBaseListTreeView::EndSync();
  ApplyFilter();
}

// The nodes stay in the model and only their flags are recomputed, so widening the filter brings
// entries back without a sync.
void TSystemLogTreeView::SetFilter(TLogCategories iFilter) {
  if (iFilter == fFilter) return;
  fFilter = iFilter;
  for (const auto& child : Model().Root().Children) {
    const Ref<ILogEntry> entry = EntryOf(*child);
    child->Hidden = !entry || !fFilter.Contains(entry->GetCategory());
  }
  ApplyFilter();
}

// Painting is suspended so that a long log is redrawn once and not for each row.
void TSystemLogTreeView::ApplyFilter() {
  setUpdatesEnabled(false);
  for (const auto& child : Model().Root().Children) setRowHidden(child->Row(), QModelIndex(), child->Hidden);
  setUpdatesEnabled(true);
}

QString TSystemLogTreeView::GetCellText(const TListTreeNode& iNode, int iColumn) {
  const Ref<ILogEntry> entry = EntryOf(iNode);
  if (!entry) return {};
  if (iColumn == 0) return FormatDateTimeEx(kEntryTimeFormat, entry->GetTime());
  if (iColumn == 1) return entry->GetMessage();
  return {};
}

QVariant TSystemLogTreeView::NodeData(const TListTreeNode& iNode, int iColumn, int iRole) {
  // The category's ordinal is the image index, as the image list is built from the enum's keys. A
  // category beyond the last image falls through to the base class.
  if (iRole == Qt::DecorationRole && iColumn == 0)
    if (const Ref<ILogEntry> entry = EntryOf(iNode); entry && entry->GetCategory() < fImages->Count())
      return fImages->Icon(entry->GetCategory());
  return TBaseListTreeView::NodeData(iNode, iColumn, iRole);
}

// The time column compares serials, so entries with the same time still have a definite order.
// Serials 5 and 7 give -1, 7 and 5 give 1, equal ones 0; subtracting unsigned serials could not
// give a negative result.
int TSystemLogTreeView::CompareNodes(const TListTreeNode& iFirst, const TListTreeNode& iSecond, int iColumn) {
  const Ref<ILogEntry> first = EntryOf(iFirst);
  const Ref<ILogEntry> second = EntryOf(iSecond);
  if (!first || !second) return 0;
  if (iColumn == 0)
    return first->GetSerial() < second->GetSerial() ? -1 : first->GetSerial() > second->GetSerial();
  if (iColumn == 1) return CompareTextNatural(first->GetMessage(), second->GetMessage(), false);
  return 0;
}

Ref<ILogEntry> TSystemLogTreeView::EntryOfRow(int iRow) const {
  const TListTreeNode* node = NodeAt(Model().index(iRow, 0));
  return node ? EntryOf(*node) : nullptr;
}

// Walking the selection backwards puts the oldest entry first under the default newest-first
// order. Padding never shortens: a caption of 5 characters gets 7 spaces, one of 14 stays whole
// and moves its message to the right.
QString TSystemLogTreeView::SelectedEntriesText() {
  const std::vector<TListTreeNode*> selected = SelectedNodes();
  QString text;
  for (auto node = selected.crbegin(); node != selected.crend(); ++node) {
    const Ref<ILogEntry> entry = EntryOf(**node);
    if (!entry) continue;
    // "%s %-12s %s": the caption padded to twelve characters.
    text += FormatDateTimeEx(kEntryTimeFormat, entry->GetTime()) + QLatin1Char(' ') +
            TEnum<TLogCategory>::ToCaption(entry->GetCategory()).leftJustified(12) + QLatin1Char(' ') +
            entry->GetMessage() + QLatin1Char('\n');
  }
  return text;
}

void TSystemLogTreeView::CopySelection() {
  const QString text = SelectedEntriesText();
  // Leaves before the clipboard is emptied, so copying without a selection keeps its present
  // contents.
  if (text.isEmpty()) return;
  OpenAppClipboard();
  EmptyAppClipboard();
  SetClipboardText(CF_UNICODETEXT, text);
  SetClipboardAnsiText(CF_TEXT, text);
  CloseAppClipboard();
}

void TSystemLogTreeView::PopupMenuPopup() {
  TBaseListTreeView::PopupMenuPopup();
  if (fMICopy) fMICopy->setEnabled(!SelectedNodes().empty());
}
