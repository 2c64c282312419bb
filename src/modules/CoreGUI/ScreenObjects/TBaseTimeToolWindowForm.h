#pragma once

#include "modules/CoreGUI/ScreenObjects/TBaseTextToolWindowForm.h"

#include "Classes/Base/TDateTime.h"

class QTimer;

// Base of the clocks and countdowns: every 100 ms the text of GetTimeText goes into the panel, or
// the message of what it raised (the timer goes on). Keys "TimeFormat" and "TextFormat".
class TBaseTimeToolWindowForm : public TBaseTextToolWindowForm {
public:
  static const TFormClass& FormClassInfo();

  // The text to show: GetTimeValue by the time format, put into the text format for its "%s".
  virtual QString GetTimeText();
  // The time to show; 0 in the base.
  virtual TDateTime GetTimeValue() { return 0; }
  // One tick of the timer.
  virtual void UpdateTime();

  const QString& TimeFormat() const { return fTimeFormat; }
  void SetTimeFormat(const QString& iValue) { fTimeFormat = iValue; }
  const QString& TextFormat() const { return fTextFormat; }
  void SetTextFormat(const QString& iValue) { fTextFormat = iValue; }

  Ref<IConfigValues> GetConfig() override;
  void SetConfig(const Ref<IConfigValues>& iConfig) override;

protected:
  TBaseTimeToolWindowForm(const TFormClass& iClass, QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                          const QString& iTextFormat, const QString& iTimeFormat);

  QTimer* const timUpdate;
  QString fTextFormat;
  QString fTimeFormat;
};

// iText in place of the "%s" of iTextFormat (the format's other codes as FormatText takes them).
QString FormatTimeText(const QString& iTextFormat, const QString& iText);
