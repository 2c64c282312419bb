/*
 * Lets the user pick a date and time and turns the choice into an offset on the instance's clock.
 * The constructor shows the internal time once and the pickers then stand still. Set and Reset
 * write the offset and accept, while Cancel rejects without touching it, which is how Execute
 * tells a change from none.
 */
#include "GUI/TAdjustTimeForm.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/Translate.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

const TFormClass& TAdjustTimeForm::FormClassInfo() {
  // Built once on first call; the constructor hands the same descriptor to the base class.
  static const auto info =
      TFormClass::Declare<TAdjustTimeForm, TBaseInstanceForm>(QStringLiteral("TAdjustTimeForm"), {});
  return info;
}

TAdjustTimeForm::TAdjustTimeForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(FormClassInfo(), iOwner, iInstance) {
  setWindowTitle(Translate("Adjust Internal Time"));
  dtpDate = new QDateEdit(this);
  dtpDate->setObjectName(QStringLiteral("dtpDate"));
  dtpDate->setCalendarPopup(true);
  dtpTime = new QTimeEdit(this);
  dtpTime->setObjectName(QStringLiteral("dtpTime"));
  dtpTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  btnSet = new QPushButton(Translate("Set"), this);
  btnSet->setObjectName(QStringLiteral("btnSet"));
  btnReset = new QPushButton(Translate("Reset"), this);
  btnReset->setObjectName(QStringLiteral("btnReset"));
  btnCancel = new QPushButton(Translate("Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  auto* fields = new QFormLayout;
  fields->addRow(Translate("Date:"), dtpDate);
  fields->addRow(Translate("Time:"), dtpTime);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnSet);
  buttons->addWidget(btnReset);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  connect(btnSet, &QPushButton::clicked, this, [this] { btnSetClick(); });
  connect(btnReset, &QPushButton::clicked, this, [this] { btnResetClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
  // Comes last because it writes into both pickers, which must exist by then.
  SetPickedTime(iInstance->FakeNow());
}

bool TAdjustTimeForm::Execute(QWidget* iOwner, const Ref<IInstanceData>& iInstance) {
  TAdjustTimeForm form(iOwner, iInstance);
  return form.exec() == QDialog::Accepted;
}

TDateTime TAdjustTimeForm::PickedTime() const {
  const QDate date = dtpDate->date();
  const QTime time = dtpTime->time();
  // Date and time of day are encoded separately and added, the reverse of the split in
  // SetPickedTime.
  return EncodeDate(date.year(), date.month(), date.day()) +
         EncodeTime(time.hour(), time.minute(), time.second(), time.msec());
}

void TAdjustTimeForm::SetPickedTime(TDateTime iValue) {
  const TDateTimeParts parts = DecodeDateTime(iValue);
  dtpDate->setDate(QDate(parts.Year, parts.Month, parts.Day));
  dtpTime->setTime(QTime(parts.Hour, parts.Minute, parts.Second, parts.Millisecond));
}

void TAdjustTimeForm::btnSetClick() {
  // Measured against the system clock, not FakeNow, so a shift already in force is replaced, not
  // counted in. With the system at 10:00, an old shift of one hour and 12:30 picked, the new shift
  // is 2:30; against FakeNow (11:00) it would come out as 1:30. The clock is read at the click, so
  // the picked time holds from that moment, however long the dialog was open.
  Instance()->SetTimeCorrection(PickedTime() - Clock().Now());
  accept();
}

void TAdjustTimeForm::btnResetClick() {
  Instance()->SetTimeCorrection(0);
  accept();
}
