#pragma once

#include "TPlayoutEngineTest.h"
#include "support/TTestDragSource.h"

#include "GUI/Config/IToolWindow.h"
#include "GUI/Config/TBaseToolWindowForm.h"

#include <QStringList>

#include <vector>

// Screen objects on a playout instance whose players play on the no-audio output on the test
// clock; windows are made from "key=value" lines as the main window makes them from a section.
class TPlayoutScreenObjectTest : public TPlayoutEngineTest {
protected:
  void TearDown() override;

  // Starts the playout (iConfigure as StartPlayout's) and registers every screen object class.
  void StartScreenObjects(const std::function<void(IConfiguration&)>& iConfigure = {});
  TBaseToolWindowForm* CreateWindow(const QString& iClassID, const QStringList& iValues = {});
  template <class T>
  T* Create(const QString& iClassID, const QStringList& iValues = {}) {
    return dynamic_cast<T*>(CreateWindow(iClassID, iValues));
  }
  // A remote command text as a remote control sends it, delivered to every window.
  void Execute(const QString& iText);
  // An action list that sends each command (commands nobody declared: each run is logged as
  // "Unknown command: %s"), as "Actions" keys store it.
  QString CommandActions(const QStringList& iCommands);
  // How often the command was sent, once every queue has run.
  int Sent(const QString& iCommand);
  // Runs the players this long and lets the windows' queues and the event loop run.
  void PlayAndServe(int iMilliseconds);

  std::vector<Ref<IToolWindow>> fWindows;
};
