/*
 * Joins a check box and a date or time picker so that an unticked box greys the picker out, and
 * reports a change to either one through the same Changed signal.
 */
#include "GUI/Editors/TCheckedDateTimeEdit.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>

TCheckedDateTimeEdit::TCheckedDateTimeEdit(TPickerKind iKind, QWidget* iParent)
    : QWidget(iParent), fCheckBox(new QCheckBox(this)), fPicker(new QDateTimeEdit(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(fCheckBox);
  layout->addWidget(fPicker, 1);
  if (iKind == pkDate) {
    fPicker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    fPicker->setCalendarPopup(true);
  } else {
    fPicker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  }
  fPicker->setEnabled(false);
  connect(fCheckBox, &QCheckBox::toggled, this, [this](bool iChecked) {
    fPicker->setEnabled(iChecked);
    emit Changed();
  });
  connect(fPicker, &QDateTimeEdit::dateTimeChanged, this, [this] { emit Changed(); });
}

bool TCheckedDateTimeEdit::IsChecked() const {
  return fCheckBox->isChecked();
}

// A call that really changes the box also emits Changed, by way of toggled; setting the state it
// already has emits nothing.
void TCheckedDateTimeEdit::SetChecked(bool iValue) {
  fCheckBox->setChecked(iValue);
  fPicker->setEnabled(iValue);
}
