#pragma once

#include "Classes/Instance/TBaseMainWindow.h"

class IDBConnection;

// The "db" front end: chooses and connects one library database (with the login dialog where the
// database asks for it) and runs the database window on it until it closes. Remote controls work
// here too when the instance's options say so.
class TDBMainWindow : public TBaseMainWindow {
public:
  static const TMainWindowClass& WindowClassInfo();

  explicit TDBMainWindow(const TMainWindowArguments& iArguments);

  int Run(const Ref<IStrings>& iParameters) override;

  // The database of the running front end (none outside Run).
  static const Ref<IDBConnection>& CurrentConnection();
};
