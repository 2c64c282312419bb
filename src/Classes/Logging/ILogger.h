#pragma once

#include "Classes/Logging/ILogEntryList.h"
#include "Classes/Logging/ILogInterfaceList.h"
#include "Classes/Objects/IUpdateObject.h"

// One logged playback: releasing the last reference logs its end ("ITEM_STOP").
class ILoggingTicket : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{77636B06-E848-4B87-8359-E38BAC9EECE9}"_guid;
};

// The instance's logging service: play logging through tickets and the system log. Every operation
// posts a message to the logger's own thread and returns at once; files and log interfaces are only
// used on that thread, in the order the messages were sent. Any thread.
class ILogger : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{319C7CA4-3F0F-48A9-906C-5C96E48B32A0}"_guid;

  virtual Ref<ILogInterfaceList> GetLogInterfaces() = 0;
  virtual Ref<ILogEntryList> GetEntries() = 0;
  // Loads the log interfaces from the configuration category "logging".
  virtual void LoadConfig() = 0;
  // Sent by tickets: "ITEM_START" and "ITEM_STOP" to the logger's observers.
  virtual void InternalStartLog(const Ref<IBasePlaylistItem>& iItem, std::uint8_t iRegion, bool iOnAir,
                                const QString& iUniqueID) = 0;
  virtual void InternalStopLog(const Ref<IBasePlaylistItem>& iItem, std::uint8_t iRegion, bool iOnAir,
                               const QString& iUniqueID, TTimeValue iDuration) = 0;
  // A ticket for a playback on that device, or none when the playback is not logged (an unknown or
  // muted device). An empty device ID is always logged.
  virtual Ref<ILoggingTicket> StartLog(const Ref<IBasePlaylistItem>& iItem, std::uint8_t iRegion,
                                       const QString& iPlaybackDeviceID) = 0;
  // "ITEM_CURRENTTITLE" to the observers when the device is logged.
  virtual void CurrentTitleLog(const Ref<IBasePlaylistItem>& iItem, const QString& iPlaybackDeviceID,
                               std::uint8_t iRegion, const QString& iTitle) = 0;
  // The one way to report an event. Local only: kept in memory, but neither written to the file nor
  // sent to the log interfaces.
  virtual void SystemLog(TLogCategory iCategory, const QString& iMessage, bool iLocalOnly) = 0;
  // The same for an event that happened at iTime of the instance's clock (FakeNow), before the
  // call: the entry and the file's line carry that time (a start noticed after its audio began).
  virtual void SystemLogAt(TDateTime iTime, TLogCategory iCategory, const QString& iMessage,
                           bool iLocalOnly) = 0;
};
