#pragma once

#include <QWidget>

class QCheckBox;
class QDateTimeEdit;

// A date or time picker with a check box in front of it: unchecked stands for no value.
class TCheckedDateTimeEdit : public QWidget {
  Q_OBJECT

public:
  enum TPickerKind : int { pkDate, pkTime };

  TCheckedDateTimeEdit(TPickerKind iKind, QWidget* iParent);

  bool IsChecked() const;
  void SetChecked(bool iValue);
  QDateTimeEdit* Picker() const { return fPicker; }
  QCheckBox* CheckBox() const { return fCheckBox; }

signals:
  // The check box or the picker changed.
  void Changed();

private:
  QCheckBox* const fCheckBox;
  QDateTimeEdit* const fPicker;
};
