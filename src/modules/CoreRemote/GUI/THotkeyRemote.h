#pragma once

#include "modules/CoreRemote/TBaseHotkeyRemote.h"

#include <QString>

#include <vector>

// "Hotkeys": key combinations pressed while the program has the keyboard focus become commands.
// The application's event filter hands every key press to the running local hot-key remote that
// started last; a press that matches entries posts their commands in table order and reaches no
// control. A remote that stops gives the keys back to the one that started before it.
class THotkeyRemote : public TBaseHotkeyRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBaseHotkeyRemote::TBaseHotkeyRemote;
  ~THotkeyRemote() override;

  // Posts the commands in order (the key filter's matches); takes no lock of the remote.
  void PostCommands(const std::vector<QString>& iCommands) {
    for (const QString& command : iCommands) PostRemoteCommand(command);
  }

protected:
  void DoActivate() override;
  void DoDeactivate() override;
};
