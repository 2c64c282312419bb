/*
 * Runs a PulseAudio context on a threaded main loop and turns libpulse's asynchronous replies into
 * blocking waits. The constructor starts the loop's thread and sleeps until the context is ready
 * or has failed; Await sleeps in the same way until one operation ends. Both waits need the loop's
 * lock, which TLock holds, and a wakeup only makes the waiter read the state again. Close undoes
 * the setup for the destructor and for a constructor that fails.
 */
#include "platform/audio/devices/TPulseConnection.h"

#include "platform/audio/devices/EAudioDevice.h"
#include "platform/audio/devices/TAudioThread.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/operation.h>
#include <pulse/thread-mainloop.h>

namespace {
void PulseSignalLoop(pa_context*, void* iMainloop) {
  pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(iMainloop), 0);
}

void PulseSignalOperation(pa_operation*, void* iMainloop) {
  pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(iMainloop), 0);
}
}  // namespace

TPulseConnection::TPulseConnection(const QString& iServer, const QString& iThreadName) {
  fMainloop = pa_threaded_mainloop_new();
  if (!fMainloop) throw EAudioDevice(Translate("PulseAudio: cannot create a main loop"));
  // Linux thread names hold 15 bytes and a terminator, so the cut is made on the UTF-8 bytes, not
  // on the characters.
  pa_threaded_mainloop_set_name(fMainloop, iThreadName.toUtf8().left(15).constData());
  fContext = pa_context_new(pa_threaded_mainloop_get_api(fMainloop), "Trevalon");
  pa_context_set_state_callback(fContext, PulseSignalLoop, fMainloop);
  const QByteArray server = iServer.toUtf8();
  bool ready = false;
  // The thread is not running yet, so connecting needs no lock.
  if (pa_context_connect(fContext, server.isEmpty() ? nullptr : server.constData(),
                         PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 &&
      pa_threaded_mainloop_start(fMainloop) >= 0) {
    TLock lock(*this);
    for (;;) {
      // Read before the first wait: the context may have become ready or failed before the lock
      // was taken, and that signal would not come again.
      const pa_context_state_t state = pa_context_get_state(fContext);
      if (state == PA_CONTEXT_READY) ready = true;
      if (state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state)) break;
      pa_threaded_mainloop_wait(fMainloop);
    }
  }
  if (!ready) {
    // Taken before Close, which drops the context that LastError asks. The destructor does not run
    // for a constructor that throws, hence the explicit Close.
    const QString error = LastError();
    Close();
    throw EAudioDevice(FormatText(Translate("PulseAudio: cannot connect to the server: %s"), {error}));
  }
}

TPulseConnection::~TPulseConnection() { Close(); }

void TPulseConnection::RunAtRealtimePriority() {
  pa_threaded_mainloop_once_unlocked(
      fMainloop, [](pa_threaded_mainloop*, void*) { RequestRealtimePriority(); }, nullptr);
}

void TPulseConnection::Close() {
  // Stopping joins the loop's thread, so the caller must not hold the lock here; afterwards no
  // callback can run and the context is released without locking.
  if (fMainloop) pa_threaded_mainloop_stop(fMainloop);
  if (fContext) {
    pa_context_disconnect(fContext);
    pa_context_unref(fContext);
    fContext = nullptr;
  }
  if (fMainloop) {
    pa_threaded_mainloop_free(fMainloop);
    fMainloop = nullptr;
  }
}

QString TPulseConnection::LastError() const {
  return QString::fromUtf8(pa_strerror(pa_context_errno(fContext)));
}

void TPulseConnection::Await(pa_operation* iOperation, const char* iWhat) {
  if (!iOperation)
    throw EAudioDevice(
        FormatText(Translate("PulseAudio: %s failed: %s"), {QLatin1String(iWhat), LastError()}));
  // The operation's own state callback wakes us; a reply callback runs before the state changes.
  pa_operation_set_state_callback(iOperation, PulseSignalOperation, fMainloop);
  // Other callbacks signal the same loop, so a wakeup proves nothing by itself. A cancelled
  // operation ends the wait too.
  while (pa_operation_get_state(iOperation) == PA_OPERATION_RUNNING)
    pa_threaded_mainloop_wait(fMainloop);
  pa_operation_unref(iOperation);
}

TPulseConnection::TLock::TLock(const TPulseConnection& iConnection)
    : fMainloop(iConnection.fMainloop) {
  pa_threaded_mainloop_lock(fMainloop);
}

TPulseConnection::TLock::~TLock() { pa_threaded_mainloop_unlock(fMainloop); }
