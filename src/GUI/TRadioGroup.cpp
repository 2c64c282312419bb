/*
 * Keeps a column of radio buttons in step with a list of texts. Each button's id in the button
 * group is its item's position, so choosing and reading an item go through that id.
 */
#include "GUI/TRadioGroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(const QString& iTitle, QWidget* iParent)
    : QGroupBox(iTitle, iParent), fButtons(new QButtonGroup(this)) {
  new QVBoxLayout(this);
}

void TRadioGroup::SetItems(const QStringList& iItems) {
  // buttons() returns a copy of the list, so the removals do not disturb the loop.
  for (QAbstractButton* button : fButtons->buttons()) {
    fButtons->removeButton(button);
    delete button;
  }
  for (int i = 0; i < iItems.size(); ++i) {
    auto* button = new QRadioButton(iItems[i], this);
    fButtons->addButton(button, i);
    layout()->addWidget(button);
  }
}

QStringList TRadioGroup::Items() const {
  QStringList items;
  for (const QAbstractButton* button : fButtons->buttons()) items.append(button->text());
  return items;
}

int TRadioGroup::ItemIndex() const {
  return fButtons->checkedId();
}

// An index without a button, such as -1 or 3 with three items, clears the choice.
void TRadioGroup::SetItemIndex(int iIndex) {
  if (QAbstractButton* button = fButtons->button(iIndex)) {
    button->setChecked(true);
    return;
  }
  // Unchecking a button of an exclusive group needs the group's exclusiveness lifted for a moment.
  if (QAbstractButton* checked = fButtons->checkedButton()) {
    fButtons->setExclusive(false);
    checked->setChecked(false);
    fButtons->setExclusive(true);
  }
}
