#pragma once

#include "Classes/Instance/TBaseMainWindow.h"
#include "Classes/Instance/TSystemLogEcho.h"

// The front end without a display for tests and scripts ("-mode selftest"): starts the instance
// (on air when the options say so) with its configured remotes active, hands the command line's
// texts, joined by ";", to the remote controller as one "REMOTE_COMMAND", waits until the text is
// carried out and every queue is idle, and ends. Every message the instance announces meanwhile goes to the system log as a debug line;
// the system log is echoed on the standard error output.
class TSelfTestMainWindow : public TBaseMainWindow {
public:
  static const TMainWindowClass& WindowClassInfo();

  explicit TSelfTestMainWindow(const TMainWindowArguments& iArguments);
  ~TSelfTestMainWindow() override;

  int Run(const Ref<IStrings>& iParameters) override;

protected:
  // For front ends that run the self-test with an instance of their own.
  TSelfTestMainWindow(const TMainWindowArguments& iArguments, const TMainWindowClass& iClass);

  void InstanceCreated() override;

private:
  Ref<TSystemLogEcho> fLogEcho;
};
