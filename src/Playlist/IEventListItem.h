#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Serialization/ISerializable.h"

class IActionList;

// One timed event of the event list: a calendar pattern (month, day, weekday, hour, minute and
// second as range texts such as "1-5,7", optionally one year) with the actions to run and the
// conditions under which the playout runs them. Getters take the event's read lock; every setter
// that changes a value recomputes the next execution. Any thread.
class IEventListItem : public virtual ISerializable {
public:
  static constexpr TGUID IID = "{5402B57F-BB8C-403E-8B7D-454C854A0E88}"_guid;

  // The only year in which the event runs; 0 or less: every year.
  virtual int GetYear() = 0;
  virtual void SetYear(int iValue) = 0;
  virtual QString GetMonth() = 0;
  virtual void SetMonth(const QString& iValue) = 0;
  virtual QString GetDay() = 0;
  virtual void SetDay(const QString& iValue) = 0;
  // 1 Monday to 7 Sunday.
  virtual QString GetWeekday() = 0;
  virtual void SetWeekday(const QString& iValue) = 0;
  virtual QString GetHour() = 0;
  virtual void SetHour(const QString& iValue) = 0;
  virtual QString GetMinute() = 0;
  virtual void SetMinute(const QString& iValue) = 0;
  virtual QString GetSecond() = 0;
  virtual void SetSecond(const QString& iValue) = 0;
  // From this moment on the event is not executed; 0 or less: never.
  virtual TDateTime GetExpiration() = 0;
  virtual void SetExpiration(TDateTime iValue) = 0;
  // When the event list last announced the event; 0: never.
  virtual TDateTime GetLastExecution() = 0;
  virtual void SetLastExecution(TDateTime iValue) = 0;
  // The event's own action list (not owned by the event's lock).
  virtual Ref<IActionList> GetActions() = 0;
  virtual QString GetDescription() = 0;
  virtual void SetDescription(const QString& iValue) = 0;
  // The next moment at which the event is due, always after the second in which it was computed;
  // -1 when it has none (disabled, expired, an empty range, no matching day within 100 years).
  virtual TDateTime GetNextExecution() = 0;
  // Run conditions: the playlist's automation on, its automation off (assist), on air, off air.
  virtual bool GetRunInAutomation() = 0;
  virtual void SetRunInAutomation(bool iValue) = 0;
  virtual bool GetRunInAssist() = 0;
  virtual void SetRunInAssist(bool iValue) = 0;
  virtual bool GetRunOnAir() = 0;
  virtual void SetRunOnAir(bool iValue) = 0;
  virtual bool GetRunOffAir() = 0;
  virtual void SetRunOffAir(bool iValue) = 0;
  // The playback control index: the default playlist of the actions and the one whose automation
  // state is tested.
  virtual int GetPlaylist() = 0;
  virtual void SetPlaylist(int iValue) = 0;
  virtual bool GetEnabled() = 0;
  virtual void SetEnabled(bool iValue) = 0;
  // No "Executing event %s" line in the system log.
  virtual bool GetNoLogging() = 0;
  virtual void SetNoLogging(bool iValue) = 0;
};
