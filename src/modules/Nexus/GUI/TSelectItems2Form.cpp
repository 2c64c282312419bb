/*
 * Offers a list of lines for multiple selection with a box that both commands and reflects the
 * selection. Every change of the selection ends in UpdateSelectAll, which derives the box's state
 * from the list, so the list alone holds the truth.
 */
#include "modules/Nexus/GUI/TSelectItems2Form.h"

#include "GUI/DialogButtons.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"

#include <QCheckBox>
#include <QListWidget>
#include <QVBoxLayout>

TSelectItems2Form::TSelectItems2Form(QWidget* iOwner)
    : QDialog(iOwner), lbItems(new QListWidget(this)), cbSelectAll(new QCheckBox(Translate("Select all"), this)) {
  setWindowTitle(Translate("Select Items"));
  resize(560, 420);
  auto* layout = new QVBoxLayout(this);
  lbItems->setObjectName(QStringLiteral("lbItems"));
  lbItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Large folders: the list lays out only the lines it shows.
  lbItems->setUniformItemSizes(true);
  cbSelectAll->setObjectName(QStringLiteral("cbSelectAll"));
  layout->addWidget(lbItems);
  layout->addWidget(cbSelectAll);
  AddOKCancelButtons(*this, *layout);
  // Connected to clicked, which Qt emits for user clicks but not for setCheckState;
  // UpdateSelectAll can therefore set the box without triggering another selection change.
  connect(cbSelectAll, &QCheckBox::clicked, this, [this] { cbSelectAllClick(); });
  connect(lbItems, &QListWidget::itemSelectionChanged, this, [this] { UpdateSelectAll(); });
}

void TSelectItems2Form::SetItems(const Ref<IStrings>& iItems) {
  lbItems->clear();
  QStringList lines;
  lines.reserve(iItems->GetCount());
  for (int i = 0; i < iItems->GetCount(); ++i) lines << iItems->GetItem(i);
  lbItems->addItems(lines);
  UpdateSelectAll();
}

void TSelectItems2Form::SelectAll() {
  lbItems->selectAll();
  UpdateSelectAll();
}

bool TSelectItems2Form::GetSelected(int iIndex) const {
  const QListWidgetItem* item = lbItems->item(iIndex);
  // The list returns null for an index out of range, which counts as not selected.
  return item && item->isSelected();
}

void TSelectItems2Form::cbSelectAllClick() {
  if (cbSelectAll->checkState() == Qt::Checked)
    lbItems->selectAll();
  else
    lbItems->clearSelection();
  // Needed even though selection changes are signalled: ticking the box over an empty list changes
  // no selection, and this call unticks it again.
  UpdateSelectAll();
}

void TSelectItems2Form::UpdateSelectAll() {
  // Of five lines, none selected gives unticked, two grayed, five ticked. An empty list has 0 of 0
  // selected, and the test for more than 0 keeps it unticked.
  const int selected = static_cast<int>(lbItems->selectionModel()->selectedRows().size());
  const bool some = selected > 0 && selected < lbItems->count();
  // Grayed only as a state shown: a click on a grayed box ticks it, the next one unticks it.
  cbSelectAll->setTristate(some);
  cbSelectAll->setCheckState(some ? Qt::PartiallyChecked
                                  : (selected > 0 && selected == lbItems->count() ? Qt::Checked : Qt::Unchecked));
}
