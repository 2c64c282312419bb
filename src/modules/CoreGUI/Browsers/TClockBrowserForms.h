#pragma once

#include "modules/CoreGUI/Browsers/TBaseBrowserForm.h"

class QLabel;
class QTimer;
class TLEDClock;

// A large digital clock: the instance's time (with its correction) in the long time format,
// refreshed every 100 ms.
class TClockBrowserForm : public TBaseBrowserForm {
public:
  static const TBrowserFormClass& FormClassInfo();

  TClockBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  TBrowserImage GetImage() override { return biClock; }
  void FormCreate() override;
  QLabel* TimeLabel() const { return lblTime; }
  // Shows the time now (the timer's tick).
  void UpdateTime();

private:
  QLabel* lblTime = nullptr;
  QTimer* timTimer = nullptr;
  QString fFormatString;
};

// The LED clock control in a pane; the control keeps its own time.
class TLEDClockBrowserForm : public TBaseBrowserForm {
public:
  static const TBrowserFormClass& FormClassInfo();

  TLEDClockBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  TBrowserImage GetImage() override { return biClock; }
  void FormCreate() override;
  TLEDClock* Clock() const { return fClock; }

private:
  TLEDClock* fClock = nullptr;
};
