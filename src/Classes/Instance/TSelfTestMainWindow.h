#pragma once

#include "Classes/Instance/TBaseMainWindow.h"
#include "Classes/Instance/TSystemLogEcho.h"

#include <cstdint>

// The front end without a display for tests and scripts ("-mode selftest"): starts the instance
// (on air when the options say so) with its configured remotes active, hands the command line's
// texts, joined by ";", to the remote controller as one "REMOTE_COMMAND", waits until the text is
// carried out and every queue is idle, and ends. Every message the instance announces meanwhile
// goes to the system log as a debug line; the system log is echoed on the standard error output.
// The pauses of the text ("SLEEP") are waited for in full; the work is not: when the queues are
// still busy a minute (or the seconds of the environment variable TREVALON_SELFTEST_LIMIT) after
// the last pause or command, the self-test says so on the error output and ends with
// kSelfTestGaveUpExitCode, leaving what still runs (a front end then saves nothing). SIGTERM or
// SIGINT while the text runs ends its waits: the run ends as at the end of the text.
class TSelfTestMainWindow : public TBaseMainWindow {
public:
  static const TMainWindowClass& WindowClassInfo();

  explicit TSelfTestMainWindow(const TMainWindowArguments& iArguments);
  ~TSelfTestMainWindow() override;

  static constexpr int kSelfTestGaveUpExitCode = 2;

  int Run(const Ref<IStrings>& iParameters) override;
  // Whether Run gave up waiting for the work.
  bool GaveUp() const;

protected:
  // For front ends that run the self-test with an instance of their own.
  TSelfTestMainWindow(const TMainWindowArguments& iArguments, const TMainWindowClass& iClass);

  void InstanceCreated() override;

private:
  int GiveUp(std::uint32_t iWorkLimit);

  Ref<TSystemLogEcho> fLogEcho;
  bool fGaveUp = false;
};
