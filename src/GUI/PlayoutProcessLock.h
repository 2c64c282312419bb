#pragma once

#include "Classes/Base/Ref.h"

#include <QString>

#include <functional>
#include <memory>

class IInstanceData;
class QLocalServer;

// The name under which the playout of a root folder runs: "Trevalon " and the MD5 digest of the
// folder's canonical path (links resolved, no trailing "/"). Letter case is kept: on this system
// /radio and /Radio are two folders and two stations.
QString GetPlayoutWindowClassName(const Ref<IInstanceData>& iInstance);
QString PlayoutWindowClassNameOf(const QString& iRootFolder);

// Whether a playout runs under that name (the configuration utility warns then).
bool PlayoutProcessRunning(const QString& iClassName);

// One playout per root folder: the first process holds a local socket of the class name (in the
// abstract namespace, so it goes with the process however that ends); a second one sends "restore"
// to it and ends. Main thread; the requests arrive through the event loop.
class TPlayoutProcessLock {
public:
  explicit TPlayoutProcessLock(const QString& iClassName);
  ~TPlayoutProcessLock();
  TPlayoutProcessLock(const TPlayoutProcessLock&) = delete;
  TPlayoutProcessLock& operator=(const TPlayoutProcessLock&) = delete;

  // True when this process holds the name now; false when another playout holds it, which has then
  // been asked to restore its window. Raises when the socket can be neither held nor reached.
  bool Acquire();
  // Called for every "restore" another start sends.
  std::function<void()> OnRestore;

private:
  void AcceptRequests();

  const QString fClassName;
  std::unique_ptr<QLocalServer> fServer;
};
