/*
 * Runs database work on a one-thread pool and hands answers to the main thread's event loop.
 */
#include "DB/GUI/TreeViews/DBRequestThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>

namespace {

QThreadPool& DBRequestPool() {
  static QThreadPool* pool = [] {
    // Never destroyed: its thread may still end a request while static objects go away.
    auto* result = new QThreadPool;
    // A second thread would let requests overtake each other.
    result->setMaxThreadCount(1);
    result->setObjectName(QStringLiteral("DBGUI Requests"));
    return result;
  }();
  return *pool;
}

}  // namespace

void StartDBRequestWork(std::function<void()> iWork) {
  DBRequestPool().start([work = std::move(iWork)] {
    // Named on each run, since the pool may replace an idle thread.
    QThread::currentThread()->setObjectName(QStringLiteral("DBGUI Requests"));
    work();
  });
}

void DeliverToMainThread(std::function<void()> iAnswer) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(iAnswer), Qt::QueuedConnection);
}

void WaitForDBRequests() {
  // Answers already queued for the main thread may still be undelivered afterwards.
  DBRequestPool().waitForDone();
}
