/*
 * Lets the user pick one line of a list in a modal dialog. Changes of the list or the selection
 * end in UpdateOKButton, so OK can be pressed only while a line is selected. The window's bounds
 * live in one file-wide variable, which the destructor writes and showEvent reads.
 */
#include "GUI/TSelectSingleItemForm.h"

#include "GUI/DialogButtons.h"
#include "GUI/FormPosition.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

TFormBounds gSelectSingleItemBounds;

}  // namespace

TSelectSingleItemForm::TSelectSingleItemForm(QWidget* iOwner) : QDialog(iOwner) {
  setWindowTitle(Translate("Select Item"));
  resize(328, 376);
  auto* layout = new QVBoxLayout(this);
  fItems = new QListWidget(this);
  fItems->setObjectName(QStringLiteral("lbItems"));
  layout->addWidget(fItems);
  fOK = AddOKCancelButtons(*this, *layout)->button(QDialogButtonBox::Ok);
  fOK->setEnabled(false);
  connect(fItems, &QListWidget::itemSelectionChanged, this, [this] { UpdateOKButton(); });
  connect(fItems, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* iItem) {
    if (iItem && iItem->isSelected()) accept();
  });
}

TSelectSingleItemForm::~TSelectSingleItemForm() {
  SaveFormBounds(*this, gSelectSingleItemBounds);
}

void TSelectSingleItemForm::SetItems(const Ref<IStrings>& iItems) {
  // Clearing resets the list's model without a selection signal, hence the explicit button update
  // below.
  fItems->clear();
  for (int i = 0; i < iItems->GetCount(); ++i) fItems->addItem(iItems->GetItem(i));
  UpdateOKButton();
}

int TSelectSingleItemForm::ItemIndex() const {
  const QList<QListWidgetItem*> selected = fItems->selectedItems();
  return selected.isEmpty() ? -1 : fItems->row(selected.first());
}

void TSelectSingleItemForm::SetItemIndex(int iIndex) {
  fItems->clearSelection();
  if (QListWidgetItem* item = fItems->item(iIndex)) {
    item->setSelected(true);
    // Selecting marks the line; the current item is where the arrow keys go on from.
    fItems->setCurrentItem(item);
  }
  UpdateOKButton();
}

void TSelectSingleItemForm::showEvent(QShowEvent* iEvent) {
  RestoreFormBounds(*this, gSelectSingleItemBounds);
  QDialog::showEvent(iEvent);
}

void TSelectSingleItemForm::UpdateOKButton() {
  fOK->setEnabled(ItemIndex() >= 0);
}

bool SelectSingleItemDialog(const QString& iCaption, const Ref<IStrings>& iItems, int& oIndex) {
  TSelectSingleItemForm form;
  form.setWindowTitle(iCaption);
  form.SetItems(iItems);
  // oIndex keeps its old value when the dialog is cancelled.
  if (form.exec() != QDialog::Accepted) return false;
  // OK needs a selected line, so the index is 0 or more here.
  oIndex = form.ItemIndex();
  return true;
}
