#pragma once

#include "GUI/TBaseInstanceForm.h"

#include <array>

class IActionList;
class IEventListItem;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class TEditActionListForm;

// The "Event Editor": one scheduled event's description, the dates and times it fires on, its
// expiry, the modes it runs in, its playlist and its actions. Dates and times are stored as sets
// of numbers in text ("1-5, 7"); the editor offers a simple choice for the common patterns and the
// texts themselves for all others. The event changes only on OK; until then the actions are
// edited on a copy.
class TEditEventForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();

  TEditEventForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  const Ref<IEventListItem>& Item() const { return fItem; }
  // Shows the event.
  void SetItem(const Ref<IEventListItem>& iItem);
  // Writes the event and closes with OK.
  void btnOkClick();

  // Run on every change of the date choices and of the time choices and texts.
  void UpdateDateGroup();
  void UpdateTimeGroup();
  void UpdateExpiration();

  QGroupBox* gbDescription;
  QLineEdit* edDescription;
  QGroupBox* gbDate;
  QRadioButton* rbEachDay;
  QRadioButton* rbWeekdays;
  // Monday to Sunday.
  std::array<QCheckBox*, 7> cbWeekdays{};
  QRadioButton* rbSingleDate;
  QDateEdit* dtpDate;
  QRadioButton* rbCustomDate;
  QLineEdit* edDay;
  QLineEdit* edMonth;
  QLineEdit* edWeekday;
  QGroupBox* gbTime;
  QRadioButton* rbEachHour;
  QLineEdit* edEachMinute;
  QLineEdit* edEachSecond;
  QRadioButton* rbSingleTime;
  QTimeEdit* dtpTime;
  QRadioButton* rbCustomTime;
  QLineEdit* edHour;
  QLineEdit* edMinute;
  QLineEdit* edSecond;
  QGroupBox* gbExpiration;
  QCheckBox* cbExpires;
  QDateEdit* dtpExpireDate;
  QTimeEdit* dtpExpireTime;
  QGroupBox* gbScope;
  QCheckBox* cbRunInAutomation;
  QCheckBox* cbRunInAssist;
  QComboBox* cbPlaylist;
  QCheckBox* cbRunOnAir;
  QCheckBox* cbRunOffAir;
  QCheckBox* cbNoLogging;
  QGroupBox* gbActions;
  TEditActionListForm* fActionForm;
  QPushButton* btnOk;
  QPushButton* btnCancel;

private:
  void BuildDateGroup();
  void BuildTimeGroup();
  void BuildLowerGroups();
  void LoadDate();
  void LoadTime();

  Ref<IEventListItem> fItem;
  Ref<IActionList> fActions;
  // Set while the editor fills its own controls, so their change signals do not update the groups.
  bool fUpdating = false;
};
