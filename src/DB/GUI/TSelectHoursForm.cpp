/*
 * Keeps 24 checkable hours and a three-state box in step in both directions. A change to an hour
 * recounts the checked ones and sets the box, and a click on the box rewrites the hours. Signal
 * blockers stop these updates from setting each other off. The row of an item is its hour, so the
 * list must stay unsorted.
 */
#include "DB/GUI/TSelectHoursForm.h"

#include "GUI/DialogButtons.h"

#include "Classes/Base/Translate.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

TSelectHoursForm::TSelectHoursForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(iOwner, iInstance),
      clbHours(new QListWidget(this)),
      cbSelectAll(new QCheckBox(Translate("Select all"), this)) {
  setObjectName(QStringLiteral("SelectHoursForm"));
  setWindowTitle(Translate("Select Hours"));
  clbHours->setObjectName(QStringLiteral("clbHours"));
  cbSelectAll->setObjectName(QStringLiteral("cbSelectAll"));
  cbSelectAll->setTristate(true);
  // Six columns, the hours running down each column.
  clbHours->setFlow(QListView::TopToBottom);
  clbHours->setWrapping(true);
  clbHours->setResizeMode(QListView::Adjust);
  const QFontMetrics metrics = clbHours->fontMetrics();
  clbHours->setGridSize(QSize(metrics.horizontalAdvance(QStringLiteral("00")) + 48, metrics.height() + 8));
  // Room for four rows, so that 24 hours wrap into 24 / 4 = 6 columns at this height.
  clbHours->setMinimumSize(clbHours->gridSize().width() * 6 + 8, clbHours->gridSize().height() * 4 + 8);
  for (int hour = 0; hour < 24; ++hour) {
    auto* item = new QListWidgetItem(QString::number(hour), clbHours);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(clbHours, 1);
  layout->addWidget(cbSelectAll);
  AddOKCancelButtons(*this, *layout, [this] { accept(); });
  connect(clbHours, &QListWidget::itemChanged, this, [this] { UpdateSelectAll(); });
  connect(cbSelectAll, &QCheckBox::clicked, this, [this] { cbSelectAllClick(); });
  UpdateSelectAll();
}

void TSelectHoursForm::SetHours(const TByteSet& iHours) {
  // Without the blocker, itemChanged would trigger a recount after each hour that changes, up to
  // 24 times; one recount follows the loop instead.
  const QSignalBlocker blocker(clbHours);
  for (int hour = 0; hour < 24; ++hour)
    clbHours->item(hour)->setCheckState(iHours.test(std::size_t(hour)) ? Qt::Checked : Qt::Unchecked);
  UpdateSelectAll();
}

TByteSet TSelectHoursForm::GetHours() const {
  TByteSet result;
  for (int hour = 0; hour < 24; ++hour)
    if (clbHours->item(hour)->checkState() == Qt::Checked) result.set(std::size_t(hour));
  return result;
}

void TSelectHoursForm::cbSelectAllClick() {
  // A click never leaves the box grey: from all it goes to none, otherwise to all.
  const bool all = GetHours().count() != 24;
  // With 5 hours checked the count is not 24, so all get checked; SetHours ignores the bits above
  // 23 in the full set.
  SetHours(all ? TByteSet().set() : TByteSet());
}

void TSelectHoursForm::UpdateSelectAll() {
  const std::size_t checked = GetHours().count();
  const QSignalBlocker blocker(cbSelectAll);
  cbSelectAll->setCheckState(checked == 24 ? Qt::Checked : checked == 0 ? Qt::Unchecked : Qt::PartiallyChecked);
}
