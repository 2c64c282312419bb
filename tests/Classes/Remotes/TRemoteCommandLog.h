#pragma once

#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TRecordingObserver.h"

#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <mutex>

// The commands a remote posts ("REMOTE_COMMAND"), in order, with a bounded wait for them; or, with
// another message type ("EXECUTE" of the remote controller), the commands carried by that one.
class TRemoteCommandLog {
public:
  TRemoteCommandLog(const Ref<IInstanceData>& iInstance, IObservable& iRemote,
                    const QString& iMessageType = QStringLiteral("REMOTE_COMMAND"))
      : fObserver(iInstance, mqkThread) {
    fObserver.SetOnMessage([this, iMessageType](const TRecordedMessage& iMessage) {
      if (iMessage.MessageType != iMessageType) return;
      std::lock_guard lock(fMutex);
      fCommands.append(iMessage.Data.value(0).toString());
      fArrived.notify_all();
    });
    iRemote.AddObserver(fObserver.Handle());
  }

  // The commands once there are at least iCount (waiting in real time, bounded).
  QStringList Commands(int iCount) {
    std::unique_lock lock(fMutex);
    fArrived.wait_for(lock, std::chrono::seconds(60), [&] { return fCommands.size() >= iCount; });
    return fCommands;
  }

private:
  std::mutex fMutex;
  std::condition_variable fArrived;
  QStringList fCommands;
  // Last, so that it goes first: its handler writes to the members above.
  TRecordingObserver fObserver;
};
