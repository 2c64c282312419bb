#pragma once

#include "Classes/Base/Ref.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <memory>
#include <mutex>

class IInstanceData;
class TSimpleThread;

// The worker of one network log output: sends the messages it is given one after the other, in
// order, on a thread of its own, so the logger never waits for the network. At most kMaxWaiting
// messages wait; further ones are dropped, reported once per overflow. A failed send is written to
// the system log as "Logging error (<caption>): <reason>" and the message is lost.
class TNetworkLogSender {
public:
  // Sends one message; raises with the reason on failure. Runs on the worker's thread.
  using TTransport = void (*)(const QByteArray& iHost, int iPort, const QByteArray& iMessage);

  struct TMessage {
    QString Caption;
    QByteArray Host;
    int Port = 0;
    QByteArray Bytes;
  };

  static constexpr int kMaxWaiting = 100;

  TNetworkLogSender(const Ref<IInstanceData>& iInstance, const QString& iThreadName, TTransport iTransport);
  // Sends what waits, unless a send fails meanwhile: the rest is then dropped, so that a receiver
  // that is gone holds up the end by one attempt at most.
  ~TNetworkLogSender();
  TNetworkLogSender(const TNetworkLogSender&) = delete;
  TNetworkLogSender& operator=(const TNetworkLogSender&) = delete;

  // Queues the message and returns at once. Any thread.
  void Post(TMessage iMessage);

private:
  void Run();
  void LogError(const QString& iCaption, const QString& iText);

  const Ref<IInstanceData> fInstance;
  const TTransport fTransport;
  std::mutex fMutex;
  std::deque<TMessage> fWaiting;
  bool fStopping = false;
  bool fOverflowReported = false;
  std::unique_ptr<TSimpleThread> fThread;
};
