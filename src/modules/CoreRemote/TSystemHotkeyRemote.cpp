/*
 * Connects the system-wide key grabber to the remote's command table. Activation copies the table
 * into two parallel lists, keys in fHotKey and command texts in fActions, and a pressed key's
 * number picks the text to post.
 */
#include "modules/CoreRemote/TSystemHotkeyRemote.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TMainThreadMessageQueue.h"

const TInstanceObjectClass& TSystemHotkeyRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TSystemHotkeyRemote, TBaseHotkeyRemote>(
      QStringLiteral("TSystemHotkeyRemote"),
      {ClassIDAttribute(QStringLiteral("SystemHotkeys")),
       ClassDescriptionAttribute(QStringLiteral("Hotkeys (system-wide)"))});
  return info;
}

TSystemHotkeyRemote::TSystemHotkeyRemote(const Ref<IInstanceData>& iInstance) : TBaseHotkeyRemote(iInstance) {
  fHotKey.SetOnHotKey([this](int iNumber) {
    if (iNumber < int(fActions.size())) PostRemoteCommand(fActions[std::size_t(iNumber)]);
  });
}

TSystemHotkeyRemote::~TSystemHotkeyRemote() {
  StopBeforeDestruction();
}

std::unique_ptr<TMessageQueue> TSystemHotkeyRemote::CreateMessageQueue() {
  auto queue = std::make_unique<TMainThreadMessageQueue>(Instance(), false, ClassType().Name());
  if (const Ref<IObservable> instance = Supports<IObservable>(Instance()))
    queue->BeginObserve(instance.Get());
  return queue;
}

void TSystemHotkeyRemote::DoActivate() {
  TBaseHotkeyRemote::DoActivate();
  // An activation that failed leaves its keys in the list; without clearing, the new keys' numbers
  // would no longer match fActions.
  fHotKey.Clear();
  fActions.clear();
  for (const THotkeyEntry& entry : Shortcuts()) {
    fHotKey.AddShortcut(entry.Shortcut);
    fActions.push_back(entry.Command);
  }
  fHotKey.SetActive(true);
}

void TSystemHotkeyRemote::DoDeactivate() {
  // After this returns the handler no longer runs, so the next activation may rebuild fActions
  // without a lock.
  fHotKey.SetActive(false);
  fHotKey.Clear();
  TBaseHotkeyRemote::DoDeactivate();
}
