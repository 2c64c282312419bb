#pragma once

#include "DB/DBSchedulerParameters.h"
#include "DB/GUI/TBaseModalDBForm.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;

// "Mini Scheduler": the period (a preset or two days), the hours and the run options of a run over
// a period for one sub-playlist. Preset, hours and options are remembered per connection and
// sub-playlist ("DBScheduler %s SubPlaylist %d" in the preferences) when the user presses "Start".
// Main thread.
class TDBSchedulerParametersForm : public TBaseModalDBForm {
public:
  TDBSchedulerParametersForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                             int iSubPlaylist);

  TDBSchedulerParameters GetParameters() const;
  TDBSchedulerPeriodPreset Preset() const;
  const QString& PreferencesSection() const { return fPreferencesSection; }
  const TByteSet& Hours() const { return fHours; }
  void SetHours(const TByteSet& iHours);

  void cbPeriodPresetChange();
  void dtpFirstDayChange();
  void dtpLastDayChange();
  void btnHoursClick();
  // "Start": remembers the choices and closes with OK.
  void accept() override;

  QComboBox* const cbPeriodPreset;
  QDateEdit* const dtpFirstDay;
  QDateEdit* const dtpLastDay;
  QLabel* const lblHours;
  QPushButton* const btnHours;
  QListWidget* const clbOptions;

private:
  void SetDays(TDateTime iFirstDay, TDateTime iLastDay);
  TDateTime FirstDay() const;
  TDateTime LastDay() const;
  void UpdateHoursLabel();

  const int fSubPlaylist;
  QString fPreferencesSection;
  TByteSet fHours;
  bool fSettingDays = false;
};
