#pragma once

#include "DB/THeadlessDatabaseMainWindow.h"

class TDBServerSlot;

// The database server's run without a display ("-mode dbserver -headless", for services): connects
// the one local database it serves (named as the first other front-end argument, or the only
// enabled local one that needs no login for the server), serves it with the slot settings of the configuration, writes
// the server's log to the system log (echoed on the standard error output) and ends cleanly on
// SIGTERM or SIGINT.
class TDBServerHeadlessMainWindow : public THeadlessDatabaseMainWindow {
public:
  static const TMainWindowClass& WindowClassInfo();

  explicit TDBServerHeadlessMainWindow(const TMainWindowArguments& iArguments);
  ~TDBServerHeadlessMainWindow() override;

protected:
  QString DisplayName() override;
  bool Start(const Ref<IDBConnection>& iDatabase) override;
  void Stop() override;

private:
  Ref<TDBServerSlot> fSlot;
};
