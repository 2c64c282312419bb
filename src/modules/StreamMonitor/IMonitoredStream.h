#pragma once

#include "modules/StreamMonitor/StreamMonitorTypes.h"
#include "Classes/Config/IConfigObject.h"

// A network stream the stream monitor holds ready as an on-air source (configuration sections
// "Stream" of category "StreamMonitor"). While active, its own thread opens the stream and keeps
// it prepared; the monitor starts and stops it by priority.
class IMonitoredStream : public virtual IConfigObject {
public:
  static constexpr TGUID IID = "{2E8ACCF8-A40F-450A-8FDF-6AB24028D3D5}"_guid;
  // The changed-detail bit a state change marks.
  static constexpr std::uint32_t kStateChanged = 1;

  virtual QString GetURL() = 0;
  virtual void SetURL(const QString& iValue) = 0;
  virtual QString GetDescription() = 0;
  virtual void SetDescription(const QString& iValue) = 0;
  // Lower values are preferred.
  virtual int GetPriority() = 0;
  virtual void SetPriority(int iValue) = 0;
  // Seconds between checks of the stream.
  virtual int GetCheckInterval() = 0;
  virtual void SetCheckInterval(int iValue) = 0;
  virtual TMonitoredStreamState GetState() = 0;
  // Plays an available stream (it goes on air); does nothing in other states.
  virtual void Start() = 0;
  // Stops a stream on air (it is available again); does nothing in other states.
  virtual void Stop() = 0;
};
