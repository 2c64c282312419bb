/*
 * Lets the user choose the dot and background colours of an LED clock window while a live clock
 * shows the result. A changed swatch goes straight to the preview clock; the window's own clock is
 * not touched until DoSave. DoLoad carries the window's colours into the swatches and from there
 * into the preview, and DoSave writes the swatches back. Both run the base part first and stop
 * there when fForm is not an LED clock window.
 */
#include "modules/CoreGUI/ScreenObjects/TLEDClockToolWindowConfigForm.h"

#include "modules/CoreGUI/ScreenObjects/TColorSwatch.h"
#include "modules/CoreGUI/ScreenObjects/TLEDClock.h"
#include "modules/CoreGUI/ScreenObjects/TLEDClockToolWindowForm.h"

#include "GUI/Config/TabSheets.h"

#include "Classes/Base/Translate.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QTabWidget>
#include <QVBoxLayout>

const TConfigFormClass& TLEDClockToolWindowConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TLEDClockToolWindowConfigForm, TBaseToolWindowConfigForm>(
      QStringLiteral("TLEDClockToolWindowConfigForm"),
      {SupportsToolWindowAttribute(TLEDClockToolWindowForm::FormClassInfo())});
  return info;
}

TLEDClockToolWindowConfigForm::TLEDClockToolWindowConfigForm(QWidget* iOwner, void* iData,
                                                             const Ref<IInterface>& iObject,
                                                             const Ref<IInstanceData>& iInstance)
    : TBaseToolWindowConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  // Position 0 puts this tab ahead of any the base constructor has added to pcMain.
  tsAppearance = InsertSheet(*pcMain, 0, QStringLiteral("tsAppearance"), Translate("Appearance"));
  gbLEDClock = new QGroupBox(Translate("LED Clock"), tsAppearance);
  fPreview = new TLEDClock(gbLEDClock, iInstance);
  fPreview->setObjectName(QStringLiteral("fPreview"));
  fPreview->setMinimumHeight(150);
  auto* clockLayout = new QVBoxLayout(gbLEDClock);
  clockLayout->addWidget(fPreview);
  fDotColor = new TColorSwatch(tsAppearance);
  fBackgroundColor = new TColorSwatch(tsAppearance);
  // The handlers look up fPreview when they run, so the preview must live as long as the swatches;
  // all three hang below tsAppearance and go together.
  fDotColor->OnChange = [this](TColor iColor) { fPreview->SetDotColor(iColor); };
  fBackgroundColor->OnChange = [this](TColor iColor) { fPreview->SetBackgroundColor(iColor); };
  auto* colors = new QFormLayout;
  colors->addRow(Translate("Dot color:"), fDotColor);
  colors->addRow(Translate("Background color:"), fBackgroundColor);
  auto* layout = new QVBoxLayout(tsAppearance);
  // Stretch 1 gives the spare height to the preview, while the colour rows keep their own.
  layout->addWidget(gbLEDClock, 1);
  layout->addLayout(colors);
}

void TLEDClockToolWindowConfigForm::DoLoad() {
  TBaseToolWindowConfigForm::DoLoad();
  const auto* window = dynamic_cast<TLEDClockToolWindowForm*>(fForm);
  if (!window) return;
  fDotColor->SetColor(window->LEDClock()->DotColor());
  fBackgroundColor->SetColor(window->LEDClock()->BackgroundColor());
  // Set here directly, so the preview matches the swatches whether or not SetColor calls OnChange.
  fPreview->SetDotColor(fDotColor->Color());
  fPreview->SetBackgroundColor(fBackgroundColor->Color());
}

void TLEDClockToolWindowConfigForm::DoSave() {
  TBaseToolWindowConfigForm::DoSave();
  auto* window = dynamic_cast<TLEDClockToolWindowForm*>(fForm);
  if (!window) return;
  window->LEDClock()->SetDotColor(fDotColor->Color());
  window->LEDClock()->SetBackgroundColor(fBackgroundColor->Color());
}
