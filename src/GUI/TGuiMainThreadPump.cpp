/*
 * Queues work in the base class and wakes the event loop to run it.
 */
#include "GUI/TGuiMainThreadPump.h"

#include <QCoreApplication>
#include <QMetaObject>

void TGuiMainThreadPump::Post(std::function<void()> iWork) {
  THeadlessMainThreadPump::Post(std::move(iWork));
  ScheduleEvent();
}

void TGuiMainThreadPump::ScheduleEvent() {
  if (fEventPosted.exchange(true)) return;
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) {
    // Without an event loop the work waits for ProcessPending.
    fEventPosted.store(false);
    return;
  }
  // The captured reference keeps the pump alive until the event has run.
  const Ref<TGuiMainThreadPump> self(this);
  QMetaObject::invokeMethod(
      application,
      [self] {
        // Cleared before the work runs, so that anything posted meanwhile schedules an event of
        // its own.
        self->fEventPosted.store(false);
        self->ProcessPending();
      },
      Qt::QueuedConnection);
}
