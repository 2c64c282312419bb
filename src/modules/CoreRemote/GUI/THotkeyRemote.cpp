#include "modules/CoreRemote/GUI/THotkeyRemote.h"

#include "modules/CoreRemote/VirtualKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QObject>
#include <QThread>

#include <mutex>
#include <vector>

namespace {

// The running local hot-key remotes in the order they started, each with the table it started
// with; the last one handles the keys. A remote leaves the list before it is destroyed.
struct TRunningRemote {
  THotkeyRemote* Remote;
  std::vector<THotkeyEntry> Shortcuts;
};
std::mutex gRemotesMutex;
std::vector<TRunningRemote> gRemotes;

std::uint16_t ShortcutOf(const QKeyEvent& iEvent) {
  std::uint16_t code = VirtualKeyOfQtKey(iEvent.key());
  if (code == 0) return 0;
  const Qt::KeyboardModifiers modifiers = iEvent.modifiers();
  if (modifiers & Qt::ShiftModifier) code |= TBaseHotkeyRemote::kShift;
  if (modifiers & Qt::ControlModifier) code |= TBaseHotkeyRemote::kCtrl;
  if (modifiers & Qt::AltModifier) code |= TBaseHotkeyRemote::kAlt;
  return code;
}

// The application's key filter, installed once and kept for the process.
class THotkeyFilter : public QObject {
protected:
  bool eventFilter(QObject* iWatched, QEvent* iEvent) override {
    if (iEvent->type() != QEvent::KeyPress) return QObject::eventFilter(iWatched, iEvent);
    const std::uint16_t shortcut = ShortcutOf(static_cast<QKeyEvent&>(*iEvent));
    if (shortcut == 0) return false;
    std::lock_guard lock(gRemotesMutex);
    if (gRemotes.empty()) return false;
    std::vector<QString> commands;
    for (const THotkeyEntry& entry : gRemotes.back().Shortcuts)
      if (entry.Shortcut == shortcut) commands.push_back(entry.Command);
    gRemotes.back().Remote->PostCommands(commands);
    return !commands.empty();
  }
};

void InstallFilterOnce() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return;
    auto* filter = new THotkeyFilter;
    filter->moveToThread(application->thread());
    // installEventFilter belongs to the application's thread.
    QMetaObject::invokeMethod(
        application, [application, filter] { application->installEventFilter(filter); },
        QThread::currentThread() == application->thread() ? Qt::DirectConnection : Qt::QueuedConnection);
  });
}

}  // namespace

const TInstanceObjectClass& THotkeyRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<THotkeyRemote, TBaseHotkeyRemote>(
      QStringLiteral("THotkeyRemote"),
      {ClassIDAttribute(QStringLiteral("Hotkeys")), ClassDescriptionAttribute(QStringLiteral("Hotkeys (local)"))});
  return info;
}

THotkeyRemote::~THotkeyRemote() {
  StopBeforeDestruction();
}

void THotkeyRemote::DoActivate() {
  TBaseHotkeyRemote::DoActivate();
  InstallFilterOnce();
  std::lock_guard lock(gRemotesMutex);
  gRemotes.push_back({this, Shortcuts()});
}

void THotkeyRemote::DoDeactivate() {
  {
    // Only its own place: another running remote keeps its keys.
    std::lock_guard lock(gRemotesMutex);
    std::erase_if(gRemotes, [this](const TRunningRemote& iRunning) { return iRunning.Remote == this; });
  }
  TBaseHotkeyRemote::DoDeactivate();
}
