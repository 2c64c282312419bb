#pragma once

#include "TTestDBConnection.h"

#include "Classes/Instance/TInstanceTest.h"

#include <QStringList>

#include <functional>

class TBaseBrowserForm;

// An instance with the core and core GUI modules in a temporary root folder; its databases are
// connections to the recording fake back end.
class TDatabasePaneTest : public TInstanceTest {
protected:
  void SetUp() override;
  // Settings written to "Trevalon.ini" before the instance starts.
  virtual QByteArray InstanceSettings() const { return {}; }

  // A new database of that caption in the instance's list, connected unless told otherwise; the
  // requests of its connect are taken.
  Ref<TTestDBConnection> AddDatabase(const QString& iCaption, bool iConnect = true);
  // Serves the window's events until iDone holds (a minute at most, as a safety net).
  static bool WaitFor(const std::function<bool()>& iDone);
  // The message of the call's failure, "(no failure)" when it succeeded.
  static QString FailureOf(const std::function<void()>& iCall);
  // A pane of the registered class, set up and shown; the caller frees it.
  TBaseBrowserForm* CreatePane(const QString& iClassID);
};
