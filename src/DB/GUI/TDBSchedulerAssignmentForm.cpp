/*
 * Shows scheduler slots as grid rows and lets the user change one kind of template for many rows
 * at once. The constructor loads the templates of each kind, SetSlotAssignments copies the slots
 * in, and RepaintGrid draws ids as names and colours. A right click builds the menu from the
 * selection, and its actions call AssignSelection, which edits the copy and repaints. The column
 * number, the TDBTemplateKind value and the index into both fInfo and a slot's Templates are the
 * same number throughout, so their order must stay in step.
 */
#include "DB/GUI/TDBSchedulerAssignmentForm.h"

#include "GUI/DialogButtons.h"
#include "Classes/Instance/IDBConnection.h"
#include "GUI/DrawingTools.h"
#include "GUI/FormPosition.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IPersistentStorage.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Saving and restoring the window position must use the same section name.
const QString kAssignmentFormSection = QStringLiteral("DBSchedulerAssignment");

}  // namespace

TDBSchedulerAssignmentForm::TDBSchedulerAssignmentForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                                       const Ref<IDBConnection>& iDatabase)
    : TBaseDBForm(iOwner, iInstance, iDatabase), sgGrid(new QTableWidget(0, 3, this)), mnuAssignment(new QMenu(this)) {
  setObjectName(QStringLiteral("DBSchedulerAssignmentForm"));
  setWindowTitle(Translate("Adjust Template Assignment"));
  resize(760, 500);
  sgGrid->setObjectName(QStringLiteral("sgGrid"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(
      Translate("To change an assignment, select one or more slots and then right-click your selection."), this));
  layout->addWidget(sgGrid, 1);
  auto* buttons = AddOKCancelButtons(*this, *layout);
  btnOk = buttons->button(QDialogButtonBox::Ok);
  btnCancel = buttons->button(QDialogButtonBox::Cancel);

  // The slot column is the grid's fixed column, the header row its fixed row.
  sgGrid->setHorizontalHeaderLabels({Translate("Hour Template"), Translate("Music Template"),
                                     Translate("Transition Template")});
  sgGrid->verticalHeader()->setDefaultSectionSize(18);
  sgGrid->verticalHeader()->setFixedWidth(180);
  sgGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
  // Cells can't be typed into; the grid only displays fSlotAssignments, and an edit made in a cell
  // would not reach it.
  sgGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(sgGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& iPos) {
    mnuAssignmentPopup();
    // For a scroll area the position is relative to the viewport, so the viewport maps it to the
    // screen. An empty menu, from no selection or one across columns, isn't shown.
    if (!mnuAssignment->isEmpty()) mnuAssignment->popup(sgGrid->viewport()->mapToGlobal(iPos));
  });

  // The lists are read once, before any slots are set, because RepaintGrid looks ids up in
  // TemplatesDict. A template created while the form is open isn't offered and its id would show
  // as "?".
  for (const TDBTemplateKind kind : TEnumTraits<TDBTemplateKind>::kValues) {
    fInfo[kind].Templates = GetTemplateList(fDatabase, kind);
    fInfo[kind].UpdateDict();
  }
}

TDBSchedulerAssignmentForm::~TDBSchedulerAssignmentForm() {
  SaveFormPosition(Instance(), kAssignmentFormSection, *this);
}

// Qt sends a show event each time the window is shown again. The flag limits the restore to the
// first, so a window the user has moved doesn't jump back.
void TDBSchedulerAssignmentForm::showEvent(QShowEvent* iEvent) {
  TBaseDBForm::showEvent(iEvent);
  if (fPositionRestored) return;
  fPositionRestored = true;
  RestoreFormPosition(Instance(), kAssignmentFormSection, *this, false);
}

void TDBSchedulerAssignmentForm::resizeEvent(QResizeEvent* iEvent) {
  TBaseDBForm::resizeEvent(iEvent);
  const int scrollBar = sgGrid->verticalScrollBar()->isVisible() ? sgGrid->verticalScrollBar()->width() : 0;
  // 190 covers the 180 pixels of the row header and 10 to spare; the rest is split evenly. A grid
  // 760 wide without a scroll bar gives (760 - 190) / 3 = 190 per column, and a very narrow one
  // still gets 20.
  const int width = std::max((sgGrid->width() - 190 - scrollBar) / 3, 20);
  for (int column = 0; column < 3; ++column) sgGrid->setColumnWidth(column, width);
}

// Works on a copy, so the caller's vector doesn't change and the result has to be fetched through
// SlotAssignments. The row count is set before the repaint because setItem needs existing rows.
void TDBSchedulerAssignmentForm::SetSlotAssignments(const std::vector<TDBSlotAssignment>& iSlots) {
  fSlotAssignments = iSlots;
  sgGrid->setRowCount(int(fSlotAssignments.size()));
  QStringList labels;
  for (const TDBSlotAssignment& slot : fSlotAssignments)
    labels << FormatDateTimePlain(QStringLiteral("ddd, ddddd, tt"), slot.Slot);
  sgGrid->setVerticalHeaderLabels(labels);
  RepaintGrid();
}

void TDBSchedulerAssignmentForm::RepaintGrid() {
  for (int row = 0; row < int(fSlotAssignments.size()); ++row)
    for (int column = 0; column < 3; ++column) {
      QTableWidgetItem* cell = sgGrid->item(row, column);
      // Cells are created on the first paint and reused later, which keeps the selection intact
      // after an assignment.
      if (!cell) sgGrid->setItem(row, column, cell = new QTableWidgetItem);
      const QString& id = fSlotAssignments[std::size_t(row)].Templates[std::size_t(column)];
      const auto found = fInfo[std::size_t(column)].TemplatesDict.constFind(id);
      // An empty id means no template and must be tested before the lookup result, or it would
      // appear as "?". The text colour can stay as it is, since the other branches set it anew.
      if (id.isEmpty()) {
        cell->setText({});
      } else if (found == fInfo[std::size_t(column)].TemplatesDict.constEnd()) {
        cell->setText(QStringLiteral("?"));
        cell->setForeground(ToQColor(clBlack));
      } else {
        cell->setText(found->TemplateObject->FindString(QStringLiteral("Name"), {}));
        cell->setForeground(ToQColor(found->Color));
      }
    }
}

void TDBSchedulerAssignmentForm::mnuAssignmentPopup() {
  // Clearing deletes the actions the menu owns and their connections with them, so no handler from
  // an earlier popup survives.
  mnuAssignment->clear();
  QSet<int> columns;
  for (const QModelIndex& index : sgGrid->selectionModel()->selectedIndexes()) columns.insert(index.column());
  // A set of one column is required because the menu lists the templates of a single kind. An
  // empty selection has size 0 and also leaves the menu empty.
  if (columns.size() != 1) return;
  const auto kind = TDBTemplateKind(*columns.begin());
  connect(mnuAssignment->addAction(Translate("Clear")), &QAction::triggered, this,
          [this, kind] { AssignSelection(kind, {}); });
  mnuAssignment->addSeparator();
  const Ref<IPersistentArray>& templates = fInfo[kind].Templates;
  for (int i = 0; i < templates->GetCount(); ++i) {
    const Ref<IPersistentObject> entry = templates->GetItem(i)->AsObject();
    const QString id = entry->FindString(QStringLiteral("ID"), {});
    // The id is captured by value, since the action fires long after this loop's variables are
    // gone.
    connect(mnuAssignment->addAction(entry->FindString(QStringLiteral("Name"), {})), &QAction::triggered, this,
            [this, kind, id] { AssignSelection(kind, id); });
  }
}

// Reads the selection at the moment of the click and keeps only cells of the given kind. With rows
// 2 to 4 selected in column 1, Templates[1] of slots 2, 3 and 4 gets the id; their other templates
// stay unchanged.
void TDBSchedulerAssignmentForm::AssignSelection(TDBTemplateKind iKind, const QString& iTemplateID) {
  QSet<int> rows;
  for (const QModelIndex& index : sgGrid->selectionModel()->selectedIndexes())
    if (index.column() == int(iKind)) rows.insert(index.row());
  for (const int row : rows)
    if (row >= 0 && row < int(fSlotAssignments.size()))
      fSlotAssignments[std::size_t(row)].Templates[std::size_t(iKind)] = iTemplateID;
  RepaintGrid();
}
