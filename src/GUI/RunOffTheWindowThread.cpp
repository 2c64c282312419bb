#include "GUI/RunOffTheWindowThread.h"

#include <QEventLoop>
#include <QMetaObject>

#include <exception>
#include <thread>

void RunOffTheWindowThread(const std::function<void()>& iWork) {
  QEventLoop loop;
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      iWork();
    } catch (...) {
      failure = std::current_exception();
    }
    // Queued: delivered by the loop once it runs, also when the work ends before it started.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  if (failure) std::rethrow_exception(failure);
}
