/*
 * Shows lines of text as checkable rows and gives access to the checks by row index, which equals
 * the line's index in the list passed to SetItems. The checks live only in the rows, so a new
 * SetItems drops them.
 */
#include "modules/REST/GUI/TSelectItemsForm.h"

#include "GUI/DialogButtons.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"

#include <QListWidget>
#include <QVBoxLayout>

TSelectItemsForm::TSelectItemsForm(QWidget* iOwner) : QDialog(iOwner), clbItems(new QListWidget(this)) {
  setWindowTitle(Translate("Select Items"));
  resize(320, 360);
  clbItems->setObjectName(QStringLiteral("clbItems"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(clbItems);
  AddOKCancelButtons(*this, *layout);
}

void TSelectItemsForm::SetItems(const Ref<IStrings>& iItems) {
  clbItems->clear();
  for (int i = 0; i < iItems->GetCount(); ++i) {
    auto* row = new QListWidgetItem(iItems->GetItem(i), clbItems);
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(Qt::Unchecked);
  }
}

int TSelectItemsForm::Count() const {
  return clbItems->count();
}

bool TSelectItemsForm::GetSelected(int iIndex) const {
  // item() answers null for an index outside the list, so such an index reads as unchecked here
  // and SetSelected ignores it.
  const QListWidgetItem* row = clbItems->item(iIndex);
  return row && row->checkState() == Qt::Checked;
}

void TSelectItemsForm::SetSelected(int iIndex, bool iValue) {
  if (QListWidgetItem* row = clbItems->item(iIndex)) row->setCheckState(iValue ? Qt::Checked : Qt::Unchecked);
}
