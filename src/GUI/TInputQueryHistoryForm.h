#pragma once

#include "GUI/TBaseInstanceForm.h"

class QComboBox;
class QLabel;

// A text input that remembers what was entered in configuration category "preferences", the
// history section given (one "ItemN" per entry, the latest first, without length limit).
class TInputQueryHistoryForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();

  TInputQueryHistoryForm(QWidget* iOwner, const QString& iDefaultValue, const QString& iPrompt,
                         const QString& iCaption, const QString& iPreferencesSection,
                         const Ref<IInstanceData>& iInstance);

  QString Value() const;
  void SetValue(const QString& iValue);
  // OK: a non-empty value moves to the top of the history (an equal entry leaves its place).
  void Confirm();

private:
  const QString fPreferencesSection;
  QLabel* fPrompt;
  QComboBox* fValue;
};

// Asks for a value with the history of the section; true with the new value on OK, false with the
// value unchanged otherwise.
bool InputQueryWithHistory(const Ref<IInstanceData>& iInstance, const QString& iHistorySection,
                           const QString& iCaption, QString& ioValue, const QString& iPrompt);
