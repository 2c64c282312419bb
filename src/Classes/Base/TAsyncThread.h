#pragma once

#include <QString>

#include <functional>

// Fire-and-forget execution: runs a callable once on a new thread that ends with it.
class TAsyncThread {
public:
  using TAsyncProc = std::function<void()>;

  // Starts a thread named iName that calls iProc once and then ends. Nobody waits for it; an error
  // raised by iProc ends the thread without reaching anyone.
  static void Run(TAsyncProc iProc, const QString& iName);
};
