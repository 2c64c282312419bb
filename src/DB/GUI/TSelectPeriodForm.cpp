/*
 * Turns a named period into a first and a last day and keeps the list and the two date fields
 * consistent. Picking a period computes its days from the clock and writes them to the fields;
 * editing a day by hand switches the list to the custom entry. The flag fApplying tells these two
 * cases apart, because both change the fields. OK copies the choice to the remembered one, from
 * which the next dialog sharing it starts.
 */
#include "DB/GUI/TSelectPeriodForm.h"

#include "DB/GUI/DBItemPageTools.h"
#include "GUI/DialogButtons.h"

#include "Classes/Base/TClock.h"
#include "Classes/Base/Translate.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QVBoxLayout>

namespace {

QDate ToQDate(TDateTime iValue) {
  const TDateTimeParts parts = DecodeDateTime(iValue);
  return {parts.Year, parts.Month, parts.Day};
}

TDateTime FromQDate(const QDate& iDate) {
  return EncodeDate(iDate.year(), iDate.month(), iDate.day());
}

// The first day of the quarter of the date: back a month at a time to January, April, July or
// October.
QDate QuarterStart(QDate iDate) {
  while (iDate.month() % 3 != 1) iDate = iDate.addMonths(-1);
  // 20 August steps back to 20 July, and the day is then replaced by 1.
  return {iDate.year(), iDate.month(), 1};
}

}  // namespace

TPeriodChoice& ProgramPeriodChoice() {
  static TPeriodChoice choice;
  return choice;
}

const TFormClass& TSelectPeriodForm::FormClassInfo() {
  static const auto info =
      TFormClass::Declare<TSelectPeriodForm, TBaseInstanceForm>(QStringLiteral("TSelectPeriodForm"), {});
  return info;
}

TSelectPeriodForm::TSelectPeriodForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                     TPeriodChoice& ioRemembered)
    : TBaseInstanceForm(FormClassInfo(), iOwner, iInstance),
      cbPeriod(new QComboBox(this)),
      dtpFirstDay(CreateDateEdit(this, true)),
      dtpLastDay(CreateDateEdit(this, true)),
      fRemembered(ioRemembered) {
  setWindowTitle(Translate("Select Period"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  form->addRow(Translate("Period:"), cbPeriod);
  form->addRow(Translate("First day:"), dtpFirstDay);
  form->addRow(Translate("Last day:"), dtpLastDay);
  layout->addLayout(form);
  AddOKCancelButtons(*this, *layout);
  // The position in the list is used as a TSelectPeriod value, so the texts must keep the order of
  // the enum.
  for (const char* period : {"All", "Today", "This week", "This month", "This quarter", "This year",
                             "Yesterday", "Last week", "Last month", "Last quarter", "Last year", "Custom"})
    cbPeriod->addItem(Translate(period));

  const TDateTime today = DateOf(Clock().Now());
  SetDays(today, today);
  if (fRemembered.Index < 0) {
    cbPeriod->setCurrentIndex(spToday);
  } else {
    cbPeriod->setCurrentIndex(fRemembered.Index);
    // The remembered days matter for "All" and "Custom", which PeriodChange leaves alone; for the
    // other periods it replaces them with days counted from today.
    SetDays(fRemembered.FirstDay, fRemembered.LastDay);
  }
  PeriodChange();
  connect(cbPeriod, &QComboBox::currentIndexChanged, this, [this] { PeriodChange(); });
  for (QDateEdit* edit : {dtpFirstDay, dtpLastDay})
    connect(edit, &QDateEdit::dateChanged, this, [this] {
      // The switch runs PeriodChange, which leaves the days alone for spCustom, so the edited day
      // stays.
      if (!fApplying) cbPeriod->setCurrentIndex(spCustom);
    });
}

void TSelectPeriodForm::ApplyPeriod(int iPeriod, TDateTime iToday, TDateTime& ioFirstDay,
                                    TDateTime& ioLastDay) {
  const QDate today = ToQDate(iToday);
  QDate first = ToQDate(ioFirstDay);
  QDate last = ToQDate(ioLastDay);
  const auto week = [&](QDate iDay) {
    // dayOfWeek counts from Monday = 1: a Wednesday (3) goes back 2 days, a Sunday (7) goes back
    // 6.
    first = iDay.addDays(1 - iDay.dayOfWeek());
    last = first.addDays(6);
  };
  const auto month = [&](QDate iDay) {
    first = QDate(iDay.year(), iDay.month(), 1);
    last = first.addMonths(1).addDays(-1);
  };
  const auto quarter = [&](QDate iDay) {
    first = QuarterStart(iDay);
    last = first.addMonths(3).addDays(-1);
  };
  const auto year = [&](QDate iDay) {
    first = QDate(iDay.year(), 1, 1);
    last = QDate(iDay.year(), 12, 31);
  };
  switch (iPeriod) {
    case spToday:
      first = last = today;
      break;
    case spThisWeek:
      week(today);
      break;
    case spThisMonth:
      month(today);
      break;
    case spThisQuarter:
      quarter(today);
      break;
    case spThisYear:
      year(today);
      break;
    case spYesterday:
      first = last = today.addDays(-1);
      break;
    case spLastWeek:
      week(today.addDays(-7));
      break;
    case spLastMonth:
      // addMonths shortens the day if needed, so 31 March gives the end of February and not a day
      // in March.
      month(today.addMonths(-1));
      break;
    case spLastQuarter:
      // 15 January becomes 15 October of the year before, giving 1 October to 31 December.
      quarter(today.addMonths(-3));
      break;
    case spLastYear:
      year(today.addMonths(-12));
      break;
    default:
      return;
  }
  ioFirstDay = FromQDate(first);
  ioLastDay = FromQDate(last);
}

void TSelectPeriodForm::SetDays(TDateTime iFirstDay, TDateTime iLastDay) {
  fApplying = true;
  dtpFirstDay->setDate(ToQDate(iFirstDay));
  dtpLastDay->setDate(ToQDate(iLastDay));
  fApplying = false;
}

void TSelectPeriodForm::PeriodChange() {
  TDateTime first = GetFirstDay();
  TDateTime last = GetLastDay();
  ApplyPeriod(cbPeriod->currentIndex(), DateOf(Clock().Now()), first, last);
  SetDays(first, last);
}

bool TSelectPeriodForm::GetIsAll() const {
  // The date fields keep their days under "All", so callers must ask this before using them.
  return cbPeriod->currentIndex() == spAll;
}

TDateTime TSelectPeriodForm::GetFirstDay() const {
  return FromQDate(dtpFirstDay->date());
}

TDateTime TSelectPeriodForm::GetLastDay() const {
  return FromQDate(dtpLastDay->date());
}

void TSelectPeriodForm::accept() {
  // Cancel does not come here, so it leaves the remembered choice as it was.
  fRemembered = {cbPeriod->currentIndex(), GetFirstDay(), GetLastDay()};
  TBaseInstanceForm::accept();
}
