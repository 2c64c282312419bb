// The cartwall window in the main form: made through the cartwall module's form adapter when the
// instance has a cartwall, embedded in the form's layout or a window of its own ("gui", "Cartwall",
// "OwnWindow"), shown at the first show as its options say, asked before the program closes.
#include "modules/Playout/GUI/TMainForm.h"

#include "modules/Playout/GUI/MainFormSettings.h"

#include "Actions/IPlayoutInstance.h"

#include "GUI/FormPosition.h"
#include "GUI/ICartwallFormAdapter.h"
#include "GUI/TBaseInstanceForm.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IFactoryClass.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>

namespace {

// Carries the cartwall window from creation to destruction, in two forms: a panel in the layout
// that the action toggles, or a separate window that it brings to the front. CreateCartwall runs
// after the actions exist and fills fCartwallForm, which owns the window, and fCartwallWindow, a
// second pointer to the same object. Without an engine or an adapter both stay null, and the other
// methods then do nothing or agree. The options read at creation decide what the first show and
// the destruction do.
const QString kCartwallGUISectionOfMainForm = QStringLiteral("Cartwall");

}  // namespace

void TMainForm::CreateCartwall() {
  const Ref<IUpdateObject> engine = fInstance->GetCartwallControl();
  // Without an engine there is nothing to show, and acCartWall stays hidden as CreateActions left
  // it.
  if (!engine) return;
  Ref<ICartwallFormAdapter> adapter;
  for (const Ref<IFactoryClass>& formClass : fInstance->GetFactory()->GetClasses(ICartwallFormAdapter::IID))
    if ((adapter = Supports<ICartwallFormAdapter>(formClass))) break;
  if (!adapter) {
    ShowNotAvailable(Translate("Cartwall"));
    return;
  }
  IConfiguration& config = *fInstance->GetConfig();
  fCartwallOwnWindow = config.ReadOnOff(QStringLiteral("gui"), kCartwallGUISectionOfMainForm,
                                        QStringLiteral("OwnWindow"), false);
  fCartwallForm.reset(
      adapter->CreateCartwallForm(this, fCartwallOwnWindow, engine, Ref<IInstanceData>(fInstance)));
  fCartwallWindow = dynamic_cast<ICartwallWindow*>(fCartwallForm.get());
  fCartwallWindowOptions = ReadCartwallWindowOptions(config);
  if (fCartwallOwnWindow) {
    if (fCartwallWindowOptions.Contains(cwwoAlwaysOnTop))
      fCartwallForm->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  } else {
    PlaceCartwall();
  }
  fActions[acCartWall]->setVisible(fCartwallWindowOptions.Contains(cwwoAlwaysShowButton));
  // Only the embedded panel has an on and off state; a separate window is just raised, so its
  // action carries no check mark.
  fActions[acCartWall]->setCheckable(!fCartwallOwnWindow);
  connect(fActions[acCartWall], &QAction::triggered, this, [this] { CartwallActionExecute(); });
}

void TMainForm::CartwallActionExecute() {
  if (!fCartwallForm) return;
  if (fCartwallOwnWindow) {
    fCartwallForm->show();
    fCartwallForm->raise();
    fCartwallForm->activateWindow();
  } else {
    fCartwallForm->setVisible(!fCartwallForm->isVisible());
  }
  // A click has already flipped a checkable action, so the mark is set again from the real
  // visibility.
  fActions[acCartWall]->setChecked(!fCartwallOwnWindow && fCartwallForm->isVisible());
}

void TMainForm::ShowCartwallAtFirstShow() {
  if (!fCartwallForm) return;
  try {
    // A preset that fails to load is only logged; the window is still sized, placed and shown.
    fCartwallWindow->LoadDefaultPreset();
  } catch (const std::exception& error) {
    fInstance->GetLogger()->SystemLog(lcError,
                                      FormatText(Translate("Error loading the cartwall's default preset: %s"),
                                                 {QString::fromUtf8(error.what())}),
                                      false);
  }
  const bool visible = fCartwallWindowOptions.Contains(cwwoOpenAtStartup);
  if (!fCartwallOwnWindow) {
    // Alone in the window it fills it; under playlists it takes the height of its rows.
    if (!fPlaybackForm.empty()) fCartwallWindow->ResizeVertically();
    fCartwallForm->setVisible(visible);
    fActions[acCartWall]->setChecked(visible);
    return;
  }
  const int monitor = EffectiveMonitor(
      fInstance->GetConfig()->ReadInteger(QStringLiteral("gui"), kCartwallGUISectionOfMainForm,
                                          QStringLiteral("Monitor"), 0),
      int(QGuiApplication::screens().size()));
  fCartwallForm->show();
  // Monitors count from 1, so 2 means screens().at(1); 0 means no fixed monitor, and the
  // remembered position is used. The move comes before showMaximized so that the window is
  // maximised on that screen.
  if (monitor > 0) {
    fCartwallForm->move(QGuiApplication::screens().at(monitor - 1)->geometry().topLeft());
    fCartwallForm->showMaximized();
  } else {
    fCartwallWindow->ResizeHorizontally();
    fCartwallWindow->ResizeVertically();
    RestoreFormPosition(fInstance, kCartwallGUISectionOfMainForm, *fCartwallForm, false);
  }
  // The window was shown above whatever the options say; without cwwoOpenAtStartup it is hidden
  // again here, already placed for the first click on its action.
  fCartwallForm->setVisible(visible);
}

bool TMainForm::CartwallSaveConfirmation() {
  // Without a cartwall there is nothing to save, so the close is not held up.
  return !fCartwallWindow || fCartwallWindow->SaveConfirmation();
}

void TMainForm::DestroyCartwall() {
  if (!fCartwallForm) return;
  // The position is read from the live window, so this comes before the reset. An embedded panel
  // has no position of its own to keep.
  if (fCartwallOwnWindow && fCartwallWindowOptions.Contains(cwwoRememberPosition))
    SaveFormPosition(fInstance, kCartwallGUISectionOfMainForm, *fCartwallForm);
  // Cleared first, because it points into the object that the reset destroys.
  fCartwallWindow = nullptr;
  fCartwallForm.reset();
}
