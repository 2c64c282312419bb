/*
 * Runs the import as a program front end. The window class creates the window, Run sets the
 * application's icon and name, calls RunNexusImport, and turns the outcome into the exit code: 0
 * when it returns, 1 when an exception is caught.
 */
#include "modules/Nexus/GUI/TNexusImporterMainWindow.h"

#include "modules/Nexus/GUI/NexusImporterRun.h"

#include "GUI/MessageDialogs.h"
#include "GUI/TPNGStore.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <exception>

const TMainWindowClass& TNexusImporterMainWindow::WindowClassInfo() {
  static const TMainWindowClass info{QStringLiteral("TNexusImporterMainWindow"), TNeedsDisplay(true),
                                     TInstanceConfigParts{},
                                     [](const TMainWindowArguments& iArguments) {
                                       return TBaseMainWindow::CreateMainWindow<TNexusImporterMainWindow>(iArguments);
                                     }};
  return info;
}

TNexusImporterMainWindow::TNexusImporterMainWindow(const TMainWindowArguments& iArguments)
    : TBaseMainWindow(iArguments, WindowClassInfo()) {}

// Called in this destructor, while the object is still a complete TNexusImporterMainWindow; the
// base destructor runs only afterwards.
TNexusImporterMainWindow::~TNexusImporterMainWindow() {
  FinalizeInstance();
}

int TNexusImporterMainWindow::Run(const Ref<IStrings>&) {
  // Set before the import, so that windows opened from here on, error messages included, carry the
  // icon and the name.
  QApplication::setWindowIcon(
      QIcon(QPixmap::fromImage(PNGStore().GetPNG(QStringLiteral("mainicon_02"), 32, false, false, false)->GetImage())));
  QApplication::setApplicationDisplayName(Translate("Nexus Importer"));
  try {
    RunNexusImport(Instance());
  } catch (const Exception& error) {
    // Logged before the message is shown, so the entry doesn't wait for the user to close it.
    Instance()->GetLogger()->SystemLog(lcError, error.Message(), false);
    ShowException(error);
    return 1;
  } catch (const std::exception& error) {
    ShowException(error);
    return 1;
  }
  return 0;
}
