/*
 * Queues each datagram from the socket's callback under a mutex and wakes Next, which waits up to
 * a minute and takes the oldest, or returns an empty array.
 */
#include "TDatagramInbox.h"

#include <chrono>

TDatagramInbox::TDatagramInbox(int iPort)
    : fSocket(QStringLiteral("TestInbox"), [this](const QByteArray& iDatagram, const QString&) {
        std::lock_guard lock(fMutex);
        fDatagrams.push_back(iDatagram);
        fArrived.notify_all();
      }) {
  fSocket.Open(iPort);
}

QByteArray TDatagramInbox::Next() {
  std::unique_lock lock(fMutex);
  if (!fArrived.wait_for(lock, std::chrono::minutes(1), [this] { return !fDatagrams.empty(); })) return {};
  QByteArray datagram = fDatagrams.front();
  fDatagrams.pop_front();
  return datagram;
}
