#pragma once

#include "TPlayoutEngineTest.h"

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
  // Runs the players this long and lets the windows' queues and the event loop run.
  void PlayAndServe(int iMilliseconds);

  std::vector<Ref<IToolWindow>> fWindows;
};
