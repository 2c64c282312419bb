#pragma once

#include "Classes/Logging/ILogger.h"
#include "Classes/Logging/TLogEntryList.h"
#include "Classes/Logging/TLogInterfaceList.h"
#include "Classes/Logging/TLoggerSettings.h"
#include "Classes/Logging/TSystemLogRepeats.h"
#include "Classes/Objects/TUpdateObject.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class IConfiguration;

// Whether a playback on a (non-empty) device ID is logged: the device is known and not muted.
using TLogDeviceTest = std::function<bool(const QString& iPlaybackDeviceID)>;

// What the logger takes from the instance that makes it.
struct TLoggerServices {
  // Settings at construction and the log interfaces' configuration; none gives the defaults and no
  // log interfaces.
  Ref<IConfiguration> Config;
  // The playback devices; without it only playbacks without a device are logged.
  TLogDeviceTest IsDeviceLogged;
};

// The instance's logging service. Its queue has a thread of its own, "MessageThread TLogger" at
// lower priority, and observes the logger, so every message the logger sends also reaches the
// logger there: the log interfaces, the in-memory log and the file are used on that thread only.
class TLogger : public TUpdateObject, public virtual ILogger {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TLogger(const Ref<IInstanceData>& iInstance, const TLoggerServices& iServices);
  ~TLogger() override;

  Ref<ILogInterfaceList> GetLogInterfaces() override { return fLogInterfaces; }
  Ref<ILogEntryList> GetEntries() override { return fLogEntries; }
  void LoadConfig() override;
  void InternalStartLog(const Ref<IBasePlaylistItem>& iItem, std::uint8_t iRegion, bool iOnAir,
                        const QString& iUniqueID) override;
  void InternalStopLog(const Ref<IBasePlaylistItem>& iItem, std::uint8_t iRegion, bool iOnAir,
                       const QString& iUniqueID, TTimeValue iDuration) override;
  Ref<ILoggingTicket> StartLog(const Ref<IBasePlaylistItem>& iItem, std::uint8_t iRegion,
                               const QString& iPlaybackDeviceID) override;
  void CurrentTitleLog(const Ref<IBasePlaylistItem>& iItem, const QString& iPlaybackDeviceID,
                       std::uint8_t iRegion, const QString& iTitle) override;
  void SystemLog(TLogCategory iCategory, const QString& iMessage, bool iLocalOnly) override;
  void SystemLogAt(TDateTime iTime, TLogCategory iCategory, const QString& iMessage,
                   bool iLocalOnly) override;

  // Waits (on the clock, at most iMilliseconds) until everything sent to the logger before the call
  // has been handled; false on time-out or when called on the logger's own thread. Messages still
  // waiting when the logger is freed are dropped, so its owner calls this first.
  bool WaitUntilHandled(std::uint32_t iMilliseconds);

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  bool IsDeviceLogged(const QString& iPlaybackDeviceID) const;
  // The instance's clock, or the process clock without an instance.
  TDateTime InstanceNow() const;
  // iTime 0: now. Repeats of the line before are counted, not written (TSystemLogRepeats).
  void HandleSystemLog(TDateTime iTime, TLogCategory iCategory, const QString& iMessage, bool iLocalOnly);
  // To the log interfaces, the entries and the file.
  void WriteSystemLog(const TSystemLogLine& iLine);
  void AddEntry(TDateTime iTime, TLogCategory iCategory, const QString& iMessage);
  void WriteToFile(TDateTime iTime, TLogCategory iCategory, const QString& iMessage);

  const Ref<TLogInterfaceList> fLogInterfaces;
  const Ref<TLogEntryList> fLogEntries;
  const TLoggerSettings fSettings;
  const TLoggerServices fServices;
  // On the logger's thread.
  TSystemLogRepeats fRepeats;

  std::mutex fFlushMutex;
  std::condition_variable fFlushDone;
  std::int64_t fFlushSent = 0;
  std::int64_t fFlushHandled = 0;
  std::atomic<std::thread::id> fHandlerThread{};
};

// The logger of an instance: reads its settings, makes its lists and starts its thread. The instance
// then calls LoadConfig once the modules have registered their log interface classes (for lists of
// ILogInterface::IID, TListItemClasses), switches the
// log interfaces on with GetLogInterfaces()->SetActive(true) and off before it releases the logger.
Ref<ILogger> CreateLogger(const Ref<IInstanceData>& iInstance, const TLoggerServices& iServices);
// TLogger::WaitUntilHandled of a logger made by CreateLogger; true for any other logger.
bool WaitUntilLogged(const Ref<ILogger>& iLogger, std::uint32_t iMilliseconds);
