/*
 * Runs the configuration dialog as a whole program run, after asking for confirmation if playout
 * seems to be running. The instance is published through ConfigFormInstance() only while the
 * dialog lives.
 */
#include "modules/CoreGUI/TConfigMainWindow.h"

#include "GUI/Config/TConfigForm.h"
#include "GUI/MessageDialogs.h"
#include "GUI/PlayoutProcessLock.h"
#include "GUI/TPNGStore.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

const TMainWindowClass& TConfigMainWindow::WindowClassInfo() {
  static const TMainWindowClass info{QStringLiteral("TConfigMainWindow"), true, std::nullopt,
                                     &TBaseMainWindow::CreateMainWindow<TConfigMainWindow>};
  return info;
}

TConfigMainWindow::TConfigMainWindow(const TMainWindowArguments& iArguments)
    : TBaseMainWindow(iArguments, WindowClassInfo()) {}

TConfigMainWindow::~TConfigMainWindow() {
  // Clears the shared slot also when Run was left before its own clearing, for instance by an
  // exception.
  ConfigFormInstance() = {};
}

int TConfigMainWindow::Run(const Ref<IStrings>&) {
  if (PlayoutProcessRunning(GetPlayoutWindowClassName(Instance())) &&
      !ConfirmYesNo(
          Translate("The playout process seems to be running. It is strongly recommended that you do not "
                    "use this configuration program while playout is running. Continue anyway?"),
          false))
    return 0;
  // Must precede the form below, so that the instance is in place while it is built.
  ConfigFormInstance() = Instance();
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(
      PNGStore().GetPNG(QStringLiteral("oem__config"), 32, false, false, false)->GetImage())));
  QApplication::setApplicationDisplayName(QStringLiteral("Trevalon ") + Translate("Configuration"));
  {
    // The inner block destroys the form before the slot is emptied.
    TConfigForm form;
    form.exec();
  }
  ConfigFormInstance() = {};
  return 0;
}
