/*
 * Runs callbacks when their deadlines pass, on one background thread that the first Watch starts.
 * The lock guards the watches and the expiring ticket, and one condition variable wakes both the
 * thread and a waiting Withdraw.
 */
#include "platform/script/TScriptWatchdog.h"

#include "Classes/Base/OSUtils.h"

#include <algorithm>

TScriptWatchdog& TScriptWatchdog::Instance() {
  static TScriptWatchdog watchdog;
  return watchdog;
}

TScriptWatchdog::~TScriptWatchdog() {
  {
    std::lock_guard<std::mutex> lock(fLock);
    fEnding = true;
  }
  fChanged.notify_all();
  // The thread leaves its loop on fEnding, and watches still pending are dropped without their
  // callbacks.
  if (fThread.joinable()) fThread.join();
}

TScriptWatchdog::TTicket TScriptWatchdog::Watch(TTime iDeadline, std::function<void()> iOnExpiry) {
  std::lock_guard<std::mutex> lock(fLock);
  if (!fThread.joinable()) fThread = std::thread([this] { Run(); });
  const TTicket ticket = fNextTicket++;
  fWatches.emplace(ticket, TWatch{iDeadline, std::move(iOnExpiry)});
  // The new deadline may be earlier than the one the thread is sleeping towards.
  fChanged.notify_all();
  return ticket;
}

void TScriptWatchdog::Withdraw(TTicket iTicket) {
  std::unique_lock<std::mutex> lock(fLock);
  fWatches.erase(iTicket);
  // Waits out a callback already running, so its captures may go once this returns. Calling it
  // from that same callback would wait forever.
  fChanged.wait(lock, [&] { return fExpiring != iTicket; });
}

void TScriptWatchdog::Run() {
  SetCurrentThreadName(QStringLiteral("ScriptWatchdog"));
  std::unique_lock<std::mutex> lock(fLock);
  while (!fEnding) {
    const auto earliest = std::min_element(
        fWatches.begin(), fWatches.end(),
        [](const auto& iA, const auto& iB) { return iA.second.Deadline < iB.second.Deadline; });
    if (earliest == fWatches.end()) {
      fChanged.wait(lock);
    } else if (const TTime deadline = earliest->second.Deadline; deadline > std::chrono::steady_clock::now()) {
      // A copy: the wait reads the deadline again after waking, when a Withdraw meanwhile may
      // have erased the watch that held it.
      fChanged.wait_until(lock, deadline);
    } else {
      const std::function<void()> onExpiry = std::move(earliest->second.OnExpiry);
      // Set under the same lock as the erase, so Withdraw finds either the watch or the running
      // ticket.
      fExpiring = earliest->first;
      fWatches.erase(earliest);
      lock.unlock();
      onExpiry();
      lock.lock();
      fExpiring = 0;
      fChanged.notify_all();
    }
  }
}
