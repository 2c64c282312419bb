#include "Classes/Instance/ObserveVoiceTracking.h"

#include "Classes/Instance/IVTModule.h"
#include "Classes/Instance/InstanceTools.h"

#include "Classes/Objects/IObservable.h"
#include "Classes/Objects/TMessageQueue.h"

bool ObserveVoiceTracking(TMessageQueue& ioQueue, const Ref<IInstanceData>& iInstance) {
  const Ref<IVTModule> voiceTracking = GetModule<IVTModule>(iInstance, false);
  if (!voiceTracking) return false;
  ioQueue.BeginObserve(Supports<IObservable>(voiceTracking).Get());
  return voiceTracking->IsStarted();
}
