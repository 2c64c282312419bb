#pragma once

#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TRecordingObserver.h"

#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

// The messages of the named types that a remote sends, in order, with a bounded wait for them.
class TRemoteMessageLog {
public:
  TRemoteMessageLog(const Ref<IInstanceData>& iInstance, IObservable& iRemote, QStringList iTypes)
      : fTypes(std::move(iTypes)), fObserver(iInstance, mqkThread) {
    fObserver.SetOnMessage([this](const TRecordedMessage& iMessage) {
      if (!fTypes.contains(iMessage.MessageType)) return;
      std::lock_guard lock(fMutex);
      fMessages.push_back(iMessage);
      fArrived.notify_all();
    });
    iRemote.AddObserver(fObserver.Handle());
  }

  // The messages once there are at least iCount (waiting in real time, bounded).
  std::vector<TRecordedMessage> Messages(std::size_t iCount) {
    std::unique_lock lock(fMutex);
    fArrived.wait_for(lock, std::chrono::seconds(60), [&] { return fMessages.size() >= iCount; });
    return fMessages;
  }

private:
  QStringList fTypes;
  std::mutex fMutex;
  std::condition_variable fArrived;
  std::vector<TRecordedMessage> fMessages;
  // Last, so that it goes first: its handler writes to the members above.
  TRecordingObserver fObserver;
};
