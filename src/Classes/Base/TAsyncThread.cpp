/*
 * Hands the callable and its name to a detached thread that owns both, so Run returns at once.
 */
#include "Classes/Base/TAsyncThread.h"

#include "Classes/Base/OSUtils.h"

#include <thread>

void TAsyncThread::Run(TAsyncProc iProc, const QString& iName) {
  std::thread([proc = std::move(iProc), name = iName] {
    if (!name.isEmpty()) SetCurrentThreadName(name);
    try {
      if (proc) proc();
    } catch (...) {
    }
  }).detach();
}
