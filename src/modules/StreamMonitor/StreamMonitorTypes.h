#pragma once

#include "Classes/Formats/TEnum.h"

#include <QString>

// The state of a monitored stream; keys are the value names without their prefix.
#define TREVALON_TMonitoredStreamState(V) \
  V(mssDisabled, "disabled")              \
  V(mssOffline, "offline")                \
  V(mssAvailable, "available")            \
  V(mssOnAir, "on air")
TREVALON_ENUM(TMonitoredStreamState, "mss", TREVALON_TMonitoredStreamState)

// The stream monitor's action lists: run when the first stream becomes available, and when the
// last one goes away.
#define TREVALON_TStreamMonitorActionList(V) \
  V(smalOnAir, "When on air")                \
  V(smalOffAir, "When off air")
TREVALON_ENUM(TStreamMonitorActionList, "smal", TREVALON_TStreamMonitorActionList)
inline constexpr int kStreamMonitorActionListCount = 2;

// The logical playback device every monitored stream plays on.
inline const QString kStreamMonitorDeviceID = QStringLiteral("StreamMonitor");

// The messages of a stream (old state, new state, URL, description) and of the stream list (the
// stream's object ID in front of the same four values).
inline const QString kMonitoredStreamStateChange = QStringLiteral("MONITOREDSTREAM_STATECHANGE");
inline const QString kMonitoredStreamsStreamStateChange =
    QStringLiteral("MONITOREDSTREAMS_STREAMSTATECHANGE");
