/*
 * Hosts one LED clock that fills the window's panel and stores its two colours with the window's
 * configuration. The clock is the only holder of the colours: GetConfig reads them from it and
 * SetConfig writes them into it, each after the base class has handled its own keys.
 */
#include "modules/CoreGUI/ScreenObjects/TLEDClockToolWindowForm.h"

#include "modules/CoreGUI/ScreenObjects/TLEDClock.h"

#include "Classes/Formats/IConfigValues.h"

#include <QVBoxLayout>

const TFormClass& TLEDClockToolWindowForm::FormClassInfo() {
  static const auto info = TFormClass::Declare<TLEDClockToolWindowForm, TBaseToolWindowForm>(
      QStringLiteral("TLEDClockToolWindowForm"),
      {ClassIDAttribute(QStringLiteral("LEDClock")), ClassDescriptionAttribute(QStringLiteral("LED Clock"))});
  return info;
}

TLEDClockToolWindowForm::TLEDClockToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseToolWindowForm(FormClassInfo(), iOwner, iInstance), fLEDClock(new TLEDClock(pnlMain, iInstance)) {
  fLEDClock->setObjectName(QStringLiteral("fLEDClock"));
  auto* layout = new QVBoxLayout(pnlMain);
  // Without this the layout's default margins would leave a border around the clock.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(fLEDClock);
}

Ref<IConfigValues> TLEDClockToolWindowForm::GetConfig() {
  const Ref<IConfigValues> values = TBaseToolWindowForm::GetConfig();
  values->WriteColor(QStringLiteral("DotColor"), fLEDClock->DotColor());
  values->WriteColor(QStringLiteral("BackgroundColor"), fLEDClock->BackgroundColor());
  return values;
}

void TLEDClockToolWindowForm::SetConfig(const Ref<IConfigValues>& iConfig) {
  TBaseToolWindowForm::SetConfig(iConfig);
  // The clock's present colour is the fallback, so a configuration without the key leaves it
  // unchanged.
  fLEDClock->SetDotColor(iConfig->ReadColor(QStringLiteral("DotColor"), fLEDClock->DotColor()));
  fLEDClock->SetBackgroundColor(iConfig->ReadColor(QStringLiteral("BackgroundColor"), fLEDClock->BackgroundColor()));
}
