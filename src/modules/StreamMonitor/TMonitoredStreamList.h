/*
 * Declares the list that gives typed access to the streams by index and overrides message handling
 * to forward their state changes, leaving storage and observation to its base class.
 */
#pragma once

#include "modules/StreamMonitor/IMonitoredStreamList.h"
#include "Classes/Config/TConfigObjectList.h"

// The monitored streams (XML "MonitoredStreams", sections "Stream").
class TMonitoredStreamList : public TConfigObjectList, public virtual IMonitoredStreamList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TMonitoredStreamList(const Ref<IInstanceData>& iInstance);

  Ref<IMonitoredStream> GetItem(int iIndex) override;

protected:
  void DoProcessMessageEx(const Ref<IBaseMessage>& iMessage, int iRemaining, bool iIsLast) override;
};
