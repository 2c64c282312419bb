#pragma once

#include "GUI/TBaseInstanceForm.h"

#include "Classes/Base/TDateTime.h"

class QComboBox;
class QDateEdit;

// The periods the dialog offers, in the order of its list.
enum TSelectPeriod : int {
  spAll,
  spToday,
  spThisWeek,
  spThisMonth,
  spThisQuarter,
  spThisYear,
  spYesterday,
  spLastWeek,
  spLastMonth,
  spLastQuarter,
  spLastYear,
  spCustom
};

// The last choice of the period dialog: one for the whole program run, shared by every dialog.
struct TPeriodChoice {
  int Index = -1;
  TDateTime FirstDay = 0;
  TDateTime LastDay = 0;
};
TPeriodChoice& ProgramPeriodChoice();

// "Select Period": a named period ("All", "Today", ... "Last year") or custom days, from the first
// to the last day, both included. Opens with the remembered choice ("Today" the first time), a
// named period recomputed from today; OK remembers the choice. Main thread.
class TSelectPeriodForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();

  TSelectPeriodForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                    TPeriodChoice& ioRemembered = ProgramPeriodChoice());

  // The days of period iPeriod around iToday (weeks from Monday); "All" and "Custom" leave them.
  static void ApplyPeriod(int iPeriod, TDateTime iToday, TDateTime& ioFirstDay, TDateTime& ioLastDay);

  bool GetIsAll() const;
  // The picked days, without time of day.
  TDateTime GetFirstDay() const;
  TDateTime GetLastDay() const;

  void accept() override;

  QComboBox* const cbPeriod;
  QDateEdit* const dtpFirstDay;
  QDateEdit* const dtpLastDay;

private:
  void PeriodChange();
  void SetDays(TDateTime iFirstDay, TDateTime iLastDay);

  TPeriodChoice& fRemembered;
  bool fApplying = false;
};
