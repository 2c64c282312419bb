#include "GUI/TGuiApplication.h"

#include "GUI/MessageDialogs.h"
#include "GUI/SharedImageLists.h"
#include "GUI/TGuiMainThreadPump.h"
#include "GUI/TPNGStore.h"
#include "GUI/ThemeColors.h"

#include <QEvent>
#include <QPalette>

TGuiApplication::TGuiApplication(int& ioArgc, char** iArgv) : QApplication(ioArgc, iArgv) {
  CaptureThemeColors(palette());
  SetColorResolver(&ResolveThemeColor);
  SetMainThreadPump(MakeRef<TGuiMainThreadPump>());
}

TGuiApplication::~TGuiApplication() {
  ReleaseSharedImageLists();
  ReleasePNGStore();
  // Work still posted runs on the headless pump's terms from here on (nobody serves it).
  SetMainThreadPump(nullptr);
  SetColorResolver(nullptr);
}

bool TGuiApplication::notify(QObject* iReceiver, QEvent* iEvent) {
  try {
    return QApplication::notify(iReceiver, iEvent);
  } catch (const std::exception& error) {
    ShowException(error);
    return false;
  }
}

bool TGuiApplication::event(QEvent* iEvent) {
  if (iEvent->type() == QEvent::ApplicationPaletteChange) CaptureThemeColors(palette());
  return QApplication::event(iEvent);
}
