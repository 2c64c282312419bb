#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <utility>

// The thread "DBGUI Requests" on which the database front end's windows and views run their
// database requests, so that the main thread never waits for the database: requests run one after
// another in the order they were started; each answer reaches the main thread through the event
// loop, and is dropped when the object that asked is gone by then.

// Queues iWork on the request thread.
void StartDBRequestWork(std::function<void()> iWork);
// Runs iAnswer on the main thread through its event loop.
void DeliverToMainThread(std::function<void()> iAnswer);
// Waits until every queued request has run (the front end's end, and tests); main thread.
void WaitForDBRequests();

// Runs iRequest on the request thread, then iDone with its result (or iFailed with the failure's
// message) on the main thread while iContext lives.
template <class T>
void RunDBRequest(QObject* iContext, std::function<T()> iRequest, std::function<void(T)> iDone,
                  std::function<void(const QString&)> iFailed) {
  StartDBRequestWork([context = QPointer<QObject>(iContext), request = std::move(iRequest),
                      done = std::move(iDone), failed = std::move(iFailed)] {
    std::function<void()> answer;
    try {
      answer = [result = std::make_shared<T>(request()), done] { done(std::move(*result)); };
    } catch (const std::exception& error) {
      answer = [message = QString::fromUtf8(error.what()), failed] { failed(message); };
    }
    DeliverToMainThread([context, answer = std::move(answer)] {
      if (context) answer();
    });
  });
}
