#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Net/TNetSettings.h"

class IInstanceData;

// The HTTP client settings of the network log outputs: the instance's read time-out, never
// unbounded (a configured 0 or less takes the default, so no request waits for ever), and a failed
// asynchronous request reported once to the system log as an error. The report holds the logger,
// so a request still waiting for its delay when the instance ends reports safely.
TNetSettings LogNetSettings(const Ref<IInstanceData>& iInstance);
