/*
 * Two clock panes: one writes the time into a label on each tick of a timer, the other fills
 * itself with a TLEDClock. The label and timer are made in the constructor, but the timer starts
 * in FormCreate, once the format string is set, so no tick formats without it.
 */
#include "modules/CoreGUI/Browsers/TClockBrowserForms.h"

#include "modules/CoreGUI/ScreenObjects/TLEDClock.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/IInstanceData.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Ten ticks a second keep the shown second at most about a tenth of a second behind.
constexpr int kClockIntervalMs = 100;

// Giving the parent to the constructor installs the layout, so the parent must not have one yet.
QVBoxLayout* FillingLayout(QWidget* iParent) {
  auto* layout = new QVBoxLayout(iParent);
  layout->setContentsMargins(0, 0, 0, 0);
  return layout;
}

}  // namespace

const TBrowserFormClass& TClockBrowserForm::FormClassInfo() {
  static const auto info = TBrowserFormClass::Declare<TClockBrowserForm, TBaseBrowserForm>(
      QStringLiteral("TClockBrowserForm"),
      {ClassIDAttribute(QStringLiteral("ClockBrowser")), ClassDescriptionAttribute(QStringLiteral("Clock"))});
  return info;
}

TClockBrowserForm::TClockBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseBrowserForm(FormClassInfo(), iOwner, iInstance) {
  lblTime = new QLabel(this);
  lblTime->setObjectName(QStringLiteral("lblTime"));
  lblTime->setAlignment(Qt::AlignCenter);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(64);
  lblTime->setFont(font);
  FillingLayout(this)->addWidget(lblTime);
  timTimer = new QTimer(this);
  timTimer->setInterval(kClockIntervalMs);
  // The timer is a child of the pane and the pane is the connection's context, so ticks end with
  // it.
  connect(timTimer, &QTimer::timeout, this, [this] { UpdateTime(); });
}

void TClockBrowserForm::FormCreate() {
  TBaseBrowserForm::FormCreate();
  // "tt": the user's long time format.
  fFormatString = QStringLiteral("tt");
  // Fills the label at once instead of leaving it blank until the first tick.
  UpdateTime();
  timTimer->start();
}

void TClockBrowserForm::UpdateTime() {
  lblTime->setText(FormatDateTimeEx(fFormatString, Instance()->FakeNow()));
}

const TBrowserFormClass& TLEDClockBrowserForm::FormClassInfo() {
  static const auto info = TBrowserFormClass::Declare<TLEDClockBrowserForm, TBaseBrowserForm>(
      QStringLiteral("TLEDClockBrowserForm"),
      {ClassIDAttribute(QStringLiteral("LEDClockBrowser")), ClassDescriptionAttribute(QStringLiteral("LED Clock"))});
  return info;
}

TLEDClockBrowserForm::TLEDClockBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseBrowserForm(FormClassInfo(), iOwner, iInstance) {}

void TLEDClockBrowserForm::FormCreate() {
  TBaseBrowserForm::FormCreate();
  // Until this line has run, Clock() returns null.
  fClock = new TLEDClock(this, Instance());
  fClock->setObjectName(QStringLiteral("fClock"));
  FillingLayout(this)->addWidget(fClock);
}
