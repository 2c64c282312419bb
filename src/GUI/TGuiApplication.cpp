#include "GUI/TGuiApplication.h"

#include "GUI/MessageDialogs.h"
#include "GUI/SharedImageLists.h"
#include "GUI/TGuiMainThreadPump.h"
#include "GUI/TPNGStore.h"
#include "GUI/ThemeColors.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/TerminationSignal.h"

#include <QEvent>
#include <QPalette>
#include <QSocketNotifier>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

QString NoDisplayText() {
  return Translate("No display to open the window on; without one, run the playout with \"-mode selftest\"");
}

// A platform given by name (offscreen, vnc …), an X server or a Wayland compositor.
bool DisplayConfigured() {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// While the application connects to its display, Qt's messages wait here: a display that cannot be
// reached ends in a fatal message (and an abort), which becomes the one line for the user instead.
struct TDisplayConnectMessages {
  QtMessageHandler Previous = nullptr;
  std::vector<std::pair<QtMsgType, QString>> Held;
};
TDisplayConnectMessages gDisplayConnectMessages;

void HoldDisplayConnectMessage(QtMsgType iType, const QMessageLogContext&, const QString& iText) {
  if (iType != QtFatalMsg) {
    gDisplayConnectMessages.Held.emplace_back(iType, iText);
    return;
  }
  std::fputs(qPrintable(FormatText(Translate("Fatal: %s"), {NoDisplayText()}) + QLatin1Char('\n')), stderr);
  std::_Exit(1);
}

}  // namespace

std::unique_ptr<TGuiApplication> TGuiApplication::CreateOnDisplay(int& ioArgc, char** iArgv) {
  if (!DisplayConfigured()) throw EMessage(NoDisplayText());
  gDisplayConnectMessages.Previous = qInstallMessageHandler(&HoldDisplayConnectMessage);
  auto application = std::make_unique<TGuiApplication>(ioArgc, iArgv);
  qInstallMessageHandler(gDisplayConnectMessages.Previous);
  for (const auto& [type, text] : std::exchange(gDisplayConnectMessages.Held, {}))
    qt_message_output(type, QMessageLogContext(), text);
  return application;
}

TGuiApplication::TGuiApplication(int& ioArgc, char** iArgv) : QApplication(ioArgc, iArgv) {
  CaptureThemeColors(palette());
  SetColorResolver(&ResolveThemeColor);
  SetMainThreadPump(MakeRef<TGuiMainThreadPump>());
  ExitOnTerminationSignal();
}

void TGuiApplication::ExitOnTerminationSignal() {
  const int descriptor = TerminationSignalDescriptor();
  if (descriptor < 0) return;
  auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, [descriptor] {
    unsigned char number = 0;
    if (read(descriptor, &number, 1) != 1) return;
    std::fputs(qPrintable(EndingOnSignalText(number) + QLatin1Char('\n')), stderr);
    // Every event loop ends, the modal ones too, and none starts again: the run returns and the
    // front end shuts down as after its window closed.
    QCoreApplication::exit(0);
  });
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
