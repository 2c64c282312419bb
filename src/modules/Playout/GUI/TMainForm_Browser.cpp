// The station's window: its browser host, made through the factory record a module registers,
// placed by the layout, and shown or hidden by the Browser button and the BROWSER commands.
#include "modules/Playout/GUI/TMainForm.h"

#include "GUI/BrowserHost.h"
#include "GUI/BrowserOptions.h"
#include "GUI/IBrowserHostWindow.h"
#include "GUI/TBaseInstanceForm.h"

#include "Actions/IPlayoutInstance.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"

#include <QAction>
#include <QGuiApplication>

void TMainForm::CreateBrowser() {
  fBrowserOptions = ReadBrowserOptions(*fInstance->GetConfig());
  fBrowserForm.reset(CreateBrowserHost(this, Ref<IInstanceData>(fInstance)));
  if (!fBrowserForm) return;
  fBrowserHost = dynamic_cast<IBrowserHostWindow*>(fBrowserForm.get());
  fBrowserOptions = fBrowserHost->Options();
  PlaceBrowser();
  // The keys held when the items arrive decide where ipAuto puts them.
  fBrowserHost->SetOnInsert([this](QObject* iSender, const Ref<IPlaylist>& iItems, TInsertPosition iPosition) {
    InsertFromBrowser(iSender, iItems, iPosition, QGuiApplication::queryKeyboardModifiers());
  });
  fBrowserHost->SetOnSaveConfirmation([this](int iPlaylist) { return PlaylistSaveConfirmation(iPlaylist); });
  if (!fBrowserOptions.Contains(boSeparateWindow)) fBrowserForm->show();
  if (fBrowserShowHideControl) fBrowserShowHideControl->setVisible(fBrowserOptions.Contains(boVisibleAtStartup));
  fActions[acBrowser]->setVisible(fBrowserOptions.Contains(boToolbarButton));
  fActions[acBrowser]->setChecked(fBrowserShowHideControl && fBrowserShowHideControl->isVisible());
}

void TMainForm::SetBrowserVisible(int iVisible) {
  if (!fBrowserShowHideControl) {
    ShowNotAvailable(Translate("Browser"));
    return;
  }
  const bool visible = iVisible < 0 ? !fBrowserShowHideControl->isVisible() : iVisible > 0;
  fBrowserShowHideControl->setVisible(visible);
  if (visible && fBrowserShowHideControl->isWindow()) {
    fBrowserShowHideControl->raise();
    fBrowserShowHideControl->activateWindow();
  }
  fActions[acBrowser]->setChecked(visible);
  if (QAction* button = ToolbarAction(QStringLiteral("tbBrowser"))) button->setChecked(visible);
}

void TMainForm::DestroyBrowser() {
  fBrowserHost = nullptr;
  fBrowserShowHideControl = nullptr;
  fBrowserForm.reset();
}
