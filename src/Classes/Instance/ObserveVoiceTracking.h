#pragma once

#include "Classes/Base/Ref.h"

class IInstanceData;
class TMessageQueue;

// Console remotes follow voice tracking: the queue observes the voice-tracking module, when the
// program has one, so that its "VT_START" and "VT_STOP" arrive there. Returns whether a recorder is
// open now (false without the module).
bool ObserveVoiceTracking(TMessageQueue& ioQueue, const Ref<IInstanceData>& iInstance);
