#pragma once

#include "GUI/Config/IToolWindow.h"
#include "GUI/Config/TBaseToolWindowForm.h"

#include "Classes/Instance/TInstanceTest.h"

#include <QDir>

// An instance with the screen objects of this folder registered, and windows made from sections
// of category "screenobjects" as the main window makes them.
class TScreenObjectTest : public TInstanceTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // One window of the class, configured by the "key=value" lines.
  TBaseToolWindowForm* CreateWindow(const QString& iClassID, const QStringList& iValues = {});
  template <class T>
  T* Create(const QString& iClassID, const QStringList& iValues = {}) {
    return dynamic_cast<T*>(CreateWindow(iClassID, iValues));
  }
  // A remote command text as a remote control sends it, delivered to every window.
  void Execute(const QString& iText);
  // Sets the test clock's wall time (a later day than the start, so ticks move on).
  void SetTime(int iHour, int iMinute, int iSecond, int iMillisecond = 0);

  std::vector<Ref<IToolWindow>> fWindows;
};
