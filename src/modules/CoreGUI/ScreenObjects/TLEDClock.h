#pragma once

#include "Classes/Base/ColorText.h"
#include "Classes/Base/Ref.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <vector>

class IInstanceData;
class QTimer;

// Where the dots of the LED clock go for one size and time: the twelve hour marks, the second ring
// (second + 1 dots clockwise from the top), the colon and the four digits of hours and minutes,
// each dot the top-left corner of a filled circle of DotSize pixels. No dots when the size leaves
// no room for them (DotSize or radius 0 or less).
struct TLEDClockDots {
  int DotSize = 0;
  std::vector<QPoint> Dots;
};
TLEDClockDots LEDClockDots(int iWidth, int iHeight, int iHour, int iMinute, int iSecond);

// A studio clock of dots showing the instance's internal time (FakeNow). A 200 ms timer repaints
// it when the shown second changes. It paints every pixel of its area. Main thread.
class TLEDClock : public QWidget {
public:
  TLEDClock(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  TColor BackgroundColor() const { return fBackgroundColor; }
  void SetBackgroundColor(TColor iColor);
  TColor DotColor() const { return fDotColor; }
  void SetDotColor(TColor iColor);

  // The clock at the internal time as it is painted, at the control's size.
  QImage Render() const;
  // One tick of the timer: a repaint when the internal time's second changed; true then.
  bool TimerTick();

protected:
  void paintEvent(QPaintEvent* iEvent) override;

private:
  const Ref<IInstanceData> fInstance;
  QTimer* const fTimer;
  TColor fBackgroundColor = clBlack;
  TColor fDotColor = clRed;
  int fLastSecond = -1;
};
