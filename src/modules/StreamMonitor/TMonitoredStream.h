#pragma once

#include "modules/StreamMonitor/IMonitoredStream.h"
#include "Classes/Config/TConfigObject.h"

#include <memory>

class ISourceControl;
class TSimpleThread;

// A monitored stream ("URL", "Description", "Priority" 1, "CheckInterval" 5 seconds). While it
// runs, its thread "StreamMonitor MonitorThread" opens the stream as an on-air source on the
// logical playback device "StreamMonitor", outside the stream's lock, so a slow stream blocks
// nobody; a source that ends is dropped and the stream prepared again at once. A check interval
// below one second counts as one, so a failing stream is never reopened without pause.
class TMonitoredStream : public TConfigObject, public virtual IMonitoredStream {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TMonitoredStream(const Ref<IInstanceData>& iInstance);
  ~TMonitoredStream() override;

  QString GetURL() override { return ReadLocked(fURL); }
  void SetURL(const QString& iValue) override { SetFieldDefault(fURL, iValue); }
  QString GetDescription() override { return ReadLocked(fDescription); }
  void SetDescription(const QString& iValue) override { SetFieldDefault(fDescription, iValue); }
  int GetPriority() override { return ReadLocked(fPriority); }
  void SetPriority(int iValue) override { SetFieldDefault(fPriority, iValue); }
  int GetCheckInterval() override { return ReadLocked(fCheckInterval); }
  void SetCheckInterval(int iValue) override { SetFieldDefault(fCheckInterval, iValue); }
  TMonitoredStreamState GetState() override { return ReadLocked(fState); }
  void Start() override;
  void Stop() override;

protected:
  QString DoGetCaption() override;
  void DoActivate() override;
  void DoDeactivate() override;
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  bool CreatesQueueOnDemand() const override { return true; }
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  void ChangeState(TMonitoredStreamState iValue);
  // What the monitor thread is to do next, decided under the lock.
  struct TSourceRequest {
    bool Wanted = false;
    QString URL;
    QString Title;
    int Interval = 1;
  };
  void MonitorThreadExecute();
  // Drops a source at its end; a new one is wanted when none is left. Under the update lock.
  TSourceRequest CheckSource();
  // Under the update lock: the prepared source is logged like any item on air.
  void KeepSource(const Ref<ISourceControl>& iControl);
  // Drops the source control, stopping it when it plays; call under the update lock.
  void DropSourceControl();
  Ref<ISourceControl> PrepareSource(const QString& iURL, const QString& iTitle);

  QString fURL;
  QString fDescription;
  std::int32_t fPriority = 1;
  std::int32_t fCheckInterval = 5;
  TMonitoredStreamState fState = mssDisabled;
  std::unique_ptr<TSimpleThread> fMonitorThread;
  Ref<ISourceControl> fSourceControl;
};
