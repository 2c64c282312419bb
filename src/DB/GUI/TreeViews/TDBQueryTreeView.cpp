/*
 * Runs a GET request and shows the objects of its answer as rows of a flat list, through a model
 * nested in the view. The rows stay in fRows; the model adds just the count of leading rows the
 * view already knows, so a change to fRows has to be paired with a model notification. A load
 * empties the list, sends the request, then builds, sorts and installs the rows in one reset.
 * Sorting rearranges fRows itself, so a row number is the same in fRows and in the model but holds
 * only until the next load, sort or removal. Whatever must outlast those steps is found again by
 * ID.
 */
#include "DB/GUI/TreeViews/TDBQueryTreeView.h"

#include "DB/GUI/TreeViews/DBRequestThread.h"

#include "GUI/HeaderSections.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/NaturalCompare.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IDBConnection.h"
#include "Classes/Logging/ILogger.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>
#include <numeric>

namespace {

// Rows are handed to the view this many at a time, as it scrolls towards the end.
constexpr int kQueryRowBatch = 500;

}  // namespace

// The rows of the view, shown in batches: a list of 100,000 rows costs the view only what it shows.
class TDBQueryTreeView::TModel : public QAbstractTableModel {
public:
  explicit TModel(TDBQueryTreeView& iView) : QAbstractTableModel(&iView), fView(iView) {}

  // A valid parent is a row, and rows have no children; only the invalid root index has a count.
  // The count is fShown and not the full number of rows, which is what makes the view ask for
  // more.
  int rowCount(const QModelIndex& iParent) const override { return iParent.isValid() ? 0 : fShown; }
  int columnCount(const QModelIndex& iParent) const override {
    return iParent.isValid() ? 0 : static_cast<int>(fView.fColumns.size());
  }
  QVariant data(const QModelIndex& iIndex, int iRole) const override {
    if (!iIndex.isValid()) return {};
    if (iRole == Qt::DisplayRole) return fView.Text(iIndex.row(), iIndex.column());
    if (iRole == Qt::TextAlignmentRole) return QVariant::fromValue(fView.fColumns.at(iIndex.column()).Alignment);
    if (iRole == Qt::BackgroundRole) {
      // A row may hold a null object; it gets no fill, and Text gives it empty cells.
      const Ref<IPersistentObject>& object = fView.GetObject(iIndex.row());
      return object ? fView.CellBackground(object, iIndex.column()) : QVariant();
    }
    return {};
  }
  QVariant headerData(int iSection, Qt::Orientation iOrientation, int iRole) const override {
    if (iOrientation != Qt::Horizontal || iSection >= columnCount({})) return {};
    if (iRole == Qt::DisplayRole) return fView.fColumns.at(iSection).Caption;
    if (iRole == Qt::TextAlignmentRole) return QVariant::fromValue(fView.fColumns.at(iSection).Alignment);
    return {};
  }
  bool canFetchMore(const QModelIndex& iParent) const override {
    return !iParent.isValid() && fShown < fView.RowCount();
  }
  // With 1200 rows and 500 shown, the first call shows rows 500 to 999; the second asks for 1500,
  // is cut to 1200 and shows 1000 to 1199.
  void fetchMore(const QModelIndex& iParent) override { ShowUpTo(iParent.isValid() ? 0 : fShown + kQueryRowBatch); }
  Qt::ItemFlags flags(const QModelIndex& iIndex) const override {
    // Qt starts a drag only from items carrying this flag, so the view's drag setting depends on
    // it.
    return QAbstractTableModel::flags(iIndex) | Qt::ItemIsDragEnabled;
  }

  // Makes the first iCount rows (at most all) known to the view.
  void ShowUpTo(int iCount) {
    const int count = std::min(iCount, fView.RowCount());
    // Never shrinks the shown part, so callers may ask for a row that is already known, or for 0
    // rows, without effect.
    if (count <= fShown) return;
    beginInsertRows({}, fShown, count - 1);
    fShown = count;
    endInsertRows();
  }
  // The change of fRows has to run between begin and end, as the view drops its indexes, current
  // row and selection on a reset. The shown count falls back to one batch, so a caller that needs
  // a later row must call ShowUpTo afterwards.
  void Reset(const std::function<void()>& iChange) {
    beginResetModel();
    iChange();
    fShown = std::min(kQueryRowBatch, fView.RowCount());
    endResetModel();
  }
  void RemoveRow(int iRow) {
    const bool shown = iRow < fShown;
    // Qt must hear of the removal before the row goes, and fShown must be lowered before
    // endRemoveRows, when the view reads the new count. A row the view doesn't know yet is erased
    // silently.
    if (shown) beginRemoveRows({}, iRow, iRow);
    fView.fRows.erase(fView.fRows.begin() + iRow);
    if (shown) {
      --fShown;
      endRemoveRows();
    }
  }
  void AppendRow(const Ref<IPersistentObject>& iObject) {
    // A row beyond the shown ones comes with the next batch.
    const int row = fView.RowCount();
    // Only when the view knows every row does the new one directly follow the shown part. With 500
    // of 1200 rows shown, fShown stays 500 and the new row 1200 is reached by later batches.
    const bool shown = fShown == row;
    if (shown) beginInsertRows({}, row, row);
    fView.fRows.push_back(iObject);
    if (shown) {
      ++fShown;
      endInsertRows();
    }
  }
  void RowChanged(int iRow) {
    // A row not yet shown needs no signal, since its cells are read when it appears.
    if (iRow < fShown) emit dataChanged(index(iRow, 0), index(iRow, columnCount({}) - 1));
  }
  void ColumnsChanged() {
    beginResetModel();
    endResetModel();
  }

private:
  TDBQueryTreeView& fView;
  // How many rows from the start of fRows the view has been told about; stays between 0 and the
  // row count.
  int fShown = 0;
};

// The rows to find again after a reload, by their IDs.
struct TDBQueryTreeView::TRestore {
  QString Selected;
  QString Top;
  QString Focused;
};

TDBQueryTreeView::TDBQueryTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                   const Ref<IDBConnection>& iDatabase)
    : TDBTreeView(iOwner, iInstance, iDatabase),
      fModel(new TModel(*this)),
      fParameters(MakeRef<TStringsAdapter>()),
      fProgressIndicator(MakeRef<TDummyProgressIndicator>()) {
  setModel(fModel);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  // Spares the tree view from measuring each row, which matters for long lists.
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  header()->setSectionsClickable(true);
  header()->setSortIndicatorShown(true);
  // Column -1 shows no arrow, matching the initial unsorted state.
  header()->setSortIndicator(-1, Qt::AscendingOrder);
  // The sorting is done by SortBy on the rows, not by Qt. A first click on a column sorts
  // ascending, a second descending, a third ascending again; another column starts ascending.
  connect(header(), &QHeaderView::sectionClicked, this, [this](int iColumn) {
    SortBy(iColumn, iColumn == fSortColumn && fSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                : Qt::AscendingOrder);
  });
}

TDBQueryTreeView::~TDBQueryTreeView() = default;

void TDBQueryTreeView::SetColumns(std::vector<TColumn> iColumns) {
  fColumns = std::move(iColumns);
  // The reset must come before the loop: the header has no sections for the new columns until the
  // model reports them, and widths and hiding apply to existing sections.
  fModel->ColumnsChanged();
  header()->setStretchLastSection(true);
  for (int i = 0; i < static_cast<int>(fColumns.size()); ++i) {
    header()->resizeSection(i, fColumns[i].Width);
    setColumnHidden(i, !fColumns[i].Visible);
  }
  FitSectionsToTitles(*header());
}

void TDBQueryTreeView::ShowAllRows() {
  fModel->ShowUpTo(RowCount());
}

void TDBQueryTreeView::AppendRow(const Ref<IPersistentObject>& iObject) {
  fModel->AppendRow(iObject);
  ContentChanged();
}

void TDBQueryTreeView::ReplaceRow(int iRow, const Ref<IPersistentObject>& iObject) {
  fRows.at(static_cast<std::size_t>(iRow)) = iObject;
  fModel->RowChanged(iRow);
}

void TDBQueryTreeView::DeleteRow(int iRow) {
  fModel->RemoveRow(iRow);
  ContentChanged();
}

int TDBQueryTreeView::FirstRowOfID(const QString& iID) const {
  for (int row = 0; row < RowCount(); ++row)
    if (GetDatabaseID(row) == iID) return row;
  return -1;
}

Ref<IStrings> TDBQueryTreeView::Parameters() const {
  const Ref<IStrings> parameters = MakeRef<TStringsAdapter>();
  parameters->Assign(fParameters);
  return parameters;
}

void TDBQueryTreeView::SetProgressIndicator(const Ref<IProgressIndicator>& iValue) {
  // Null becomes a dummy indicator, so the loading code can call it without checking.
  fProgressIndicator = iValue ? iValue : Ref<IProgressIndicator>(MakeRef<TDummyProgressIndicator>());
}

void TDBQueryTreeView::SetURL(const QString& iURL) {
  SetURLAndParameters(iURL, MakeRef<TStringsAdapter>());
}

void TDBQueryTreeView::SetURLAndParameters(const QString& iURL, const Ref<IStrings>& iParameters) {
  clearSelection();
  fURL = iURL;
  fParameters = MakeRef<TStringsAdapter>();
  if (iParameters) fParameters->Assign(iParameters);
  LoadData();
}

void TDBQueryTreeView::LoadData() {
  StartLoad(nullptr);
}

// Notes the IDs before StartLoad empties the list, since row numbers mean nothing in the new
// answer. It calls StartLoad directly, so a descendant's LoadData isn't run here.
void TDBQueryTreeView::Reload() {
  const auto idOf = [this](const QModelIndex& iIndex) {
    return iIndex.isValid() ? GetDatabaseID(iIndex.row()) : QString();
  };
  auto restore = std::make_shared<TRestore>();
  const QModelIndexList selected = selectionModel()->selectedRows();
  // The selection model gives the rows in no set order; indexes compare by row first, so the
  // smallest is the topmost selected row. The others are not restored.
  if (!selected.isEmpty()) restore->Selected = idOf(*std::min_element(selected.begin(), selected.end()));
  restore->Top = idOf(indexAt(QPoint(0, 0)));
  restore->Focused = idOf(currentIndex());
  clearSelection();
  StartLoad(std::move(restore));
}

void TDBQueryTreeView::StartLoad(std::shared_ptr<TRestore> iRestore) {
  // Raised even for an empty URL, so an answer still on its way can't fill a list that was just
  // cleared. If load 5 starts before load 4 has answered, the answer carrying 4 no longer matches
  // and is dropped.
  const unsigned generation = ++fGeneration;
  ReplaceRows({});
  if (fURL.isEmpty()) {
    fLoading = false;
    ContentChanged();
    return;
  }
  fLoading = true;
  fProgressIndicator->SetTitle(Translate("Loading..."));
  fProgressIndicator->StartProgress();
  // The request runs on another thread, so it gets its own copies; the members may change under a
  // newer load meanwhile.
  const Ref<IDBConnection> database = fDatabase;
  const QString url = fURL;
  const Ref<IStrings> parameters = MakeRef<TStringsAdapter>();
  parameters->Assign(fParameters);
  RunDBRequest<Ref<IPersistentStorage>>(
      this,
      [database, url, parameters] {
        return database->ProcessRequest(QStringLiteral("GET"), url, parameters, {}, {});
      },
      [this, generation, iRestore](Ref<IPersistentStorage> iAnswer) {
        if (generation == fGeneration) Loaded(iAnswer, iRestore);
      },
      [this, generation](const QString& iMessage) {
        if (generation == fGeneration) LoadFailed(iMessage);
      });
}

void TDBQueryTreeView::Loaded(const Ref<IPersistentStorage>& iAnswer, const std::shared_ptr<TRestore>& iRestore) {
  fLoading = false;
  // Rows are gathered apart from fRows, so an exception halfway through the answer leaves the list
  // empty and not partly filled.
  std::vector<Ref<IPersistentObject>> rows;
  try {
    const Ref<IPersistentArray> array = iAnswer->AsArray();
    fProgressIndicator->SetMax(array->GetCount());
    rows.reserve(static_cast<std::size_t>(array->GetCount()));
    for (int i = 0; i < array->GetCount(); ++i) {
      const Ref<IPersistentObject> object = array->GetItem(i)->AsObject();
      PrepareObject(object);
      rows.push_back(object);
    }
  } catch (const std::exception& error) {
    fProgressIndicator->StopProgress();
    LoadFailed(QString::fromUtf8(error.what()));
    return;
  }
  fProgressIndicator->StopProgress();
  // Sorted before being installed, so the row numbers looked up below are final.
  SortRows(rows);
  ReplaceRows(std::move(rows));
  if (iRestore) {
    // When several rows carry one ID, the last one wins.
    const auto rowOf = [this](const QString& iID) { return iID.isEmpty() ? -1 : RowOfID(iID); };
    const int selected = rowOf(iRestore->Selected);
    const int top = rowOf(iRestore->Top);
    const int focused = rowOf(iRestore->Focused);
    // The model gives no valid index for a row beyond the shown ones, so the furthest row wanted
    // must be shown first. Rows 1200, 1190 and -1 (not found) show 1201 rows; three times -1 asks
    // for 0 and changes nothing.
    fModel->ShowUpTo(std::max({selected, top, focused}) + 1);
    if (top >= 0) scrollTo(fModel->index(top, 0), QAbstractItemView::PositionAtTop);
    // NoUpdate moves the focus without selecting the row, as focus and selection may lie on
    // different rows.
    if (focused >= 0) selectionModel()->setCurrentIndex(fModel->index(focused, 0), QItemSelectionModel::NoUpdate);
    if (selected >= 0) {
      selectionModel()->select(fModel->index(selected, 0),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      // Comes after the top row is placed, so it scrolls further only if the selected row isn't
      // visible yet.
      scrollTo(fModel->index(selected, 0));
    }
  }
  ContentChanged();
}

void TDBQueryTreeView::LoadFailed(const QString& iMessage) {
  fLoading = false;
  fProgressIndicator->StopProgress();
  if (const Ref<ILogger> logger = fInstance->GetLogger())
    logger->SystemLog(lcError, FormatText(Translate("Loading %s failed: %s"), {fURL, iMessage}), false);
  ContentChanged();
}

void TDBQueryTreeView::ContentChanged() {
  viewport()->update();
  if (fOnContentChange) fOnContentChange();
}

void TDBQueryTreeView::ReplaceRows(std::vector<Ref<IPersistentObject>> iRows) {
  fModel->Reset([&] { fRows = std::move(iRows); });
}

QVariant TDBQueryTreeView::SortKey(const Ref<IPersistentObject>& iObject, int iColumn) const {
  return CellText(iObject, iColumn);
}

void TDBQueryTreeView::SortRows(std::vector<Ref<IPersistentObject>>& ioRows) const {
  // Without a valid sort column the rows keep the order they came in.
  if (fSortColumn < 0 || fSortColumn >= static_cast<int>(fColumns.size())) return;
  // The keys are taken once per row: a comparison of two rows only compares them.
  std::vector<QVariant> keys;
  keys.reserve(ioRows.size());
  for (const Ref<IPersistentObject>& row : ioRows) keys.push_back(SortKey(row, fSortColumn));
  std::vector<std::size_t> order(ioRows.size());
  std::iota(order.begin(), order.end(), 0);
  const auto compare = [&keys](std::size_t iA, std::size_t iB) {
    const QVariant& a = keys[iA];
    const QVariant& b = keys[iB];
    // Two keys that aren't strings compare as numbers, 2 before 10. One string among the two is
    // enough to compare both as text.
    if (a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString) return a.toDouble() < b.toDouble();
    return CompareTextNatural(a.toString(), b.toString()) < 0;
  };
  // Descending swaps the arguments and doesn't reverse the result, so rows with equal keys keep
  // their order both ways: keys A=1, B=2, C=1 give B, A, C, where a reversal would give B, C, A.
  if (fSortOrder == Qt::AscendingOrder)
    std::stable_sort(order.begin(), order.end(), compare);
  else
    std::stable_sort(order.begin(), order.end(), [&](std::size_t iA, std::size_t iB) { return compare(iB, iA); });
  std::vector<Ref<IPersistentObject>> sorted;
  sorted.reserve(ioRows.size());
  for (std::size_t index : order) sorted.push_back(ioRows[index]);
  ioRows = std::move(sorted);
}

// The column and direction are kept and also applied to later loads. Because the reset loses the
// selection, the focused row is found again by ID and becomes the only selected one; without a
// focused ID nothing is selected afterwards.
void TDBQueryTreeView::SortBy(int iColumn, Qt::SortOrder iOrder) {
  fSortColumn = iColumn;
  fSortOrder = iOrder;
  header()->setSortIndicator(iColumn, iOrder);
  const QString focused = FocusedRow() >= 0 ? GetDatabaseID(FocusedRow()) : QString();
  std::vector<Ref<IPersistentObject>> rows = fRows;
  SortRows(rows);
  ReplaceRows(std::move(rows));
  if (const int row = focused.isEmpty() ? -1 : RowOfID(focused); row >= 0) FocusRow(row);
}

QString TDBQueryTreeView::GetDatabaseID(int iRow) const {
  const Ref<IPersistentObject>& object = GetObject(iRow);
  return object ? object->FindString(fIDField, {}) : QString();
}

QString TDBQueryTreeView::Text(int iRow, int iColumn) const {
  const Ref<IPersistentObject>& object = GetObject(iRow);
  return object ? CellText(object, iColumn) : QString();
}

int TDBQueryTreeView::FocusedRow() const {
  const QModelIndex index = currentIndex();
  return index.isValid() ? index.row() : -1;
}

std::vector<int> TDBQueryTreeView::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
  // The selection model promises no order, and callers get list order.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TDBQueryTreeView::FocusRow(int iRow) {
  // Must come first: a row of a later batch has no valid index yet.
  fModel->ShowUpTo(iRow + 1);
  const QModelIndex index = fModel->index(iRow, 0);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(index);
}

void TDBQueryTreeView::DeleteRowsOfIDs(const QStringList& iIDs) {
  // Runs from the end, so a removal doesn't shift rows still to be checked: of rows 1 and 3, row 3
  // goes first and row 1 keeps its number. The change is reported once, after all removals.
  for (int row = RowCount() - 1; row >= 0; --row)
    if (iIDs.contains(GetDatabaseID(row))) fModel->RemoveRow(row);
  ContentChanged();
}

// Searches from the end, unlike FirstRowOfID: for the IDs 7, 9, 7 it finds 7 in row 2, the other
// in row 0.
int TDBQueryTreeView::RowOfID(const QString& iID) const {
  for (int row = RowCount() - 1; row >= 0; --row)
    if (GetDatabaseID(row) == iID) return row;
  return -1;
}
