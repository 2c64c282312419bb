/*
 * Holds an event's schedule, conditions and actions behind locked getters and setters. A setter's
 * change leads to IncUpdateState, which refreshes the cached next execution that the event list
 * compares when it chooses what comes next. A new field that influences the schedule therefore has
 * to be read in ComputeNextExecution, not in the getter.
 */
#pragma once

#include "Playlist/IActionList.h"
#include "Playlist/IEventListItem.h"
#include "Classes/Serialization/TSerializableObject.h"

// One event of the event list (element "Event", without "Class"): its range texts, year,
// expiration, run conditions and action list, and its next execution, computed on the instance
// clock after every change (loading, a setter, the list stamping LastExecution, Invalidate) and
// not by the passing of time.
class TEventListItem : public TSerializableObject, public virtual IEventListItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TEventListItem(const Ref<IInstanceData>& iInstance);

  int GetYear() override { return ReadLocked(fYear); }
  void SetYear(int iValue) override { SetFieldDefault(fYear, iValue); }
  QString GetMonth() override { return ReadLocked(fMonth); }
  // The range texts are not checked in their setters; a text with a number too large shows up only
  // as an event without a next execution.
  void SetMonth(const QString& iValue) override { SetFieldDefault(fMonth, iValue); }
  QString GetDay() override { return ReadLocked(fDay); }
  void SetDay(const QString& iValue) override { SetFieldDefault(fDay, iValue); }
  QString GetWeekday() override { return ReadLocked(fWeekday); }
  void SetWeekday(const QString& iValue) override { SetFieldDefault(fWeekday, iValue); }
  QString GetHour() override { return ReadLocked(fHour); }
  void SetHour(const QString& iValue) override { SetFieldDefault(fHour, iValue); }
  QString GetMinute() override { return ReadLocked(fMinute); }
  void SetMinute(const QString& iValue) override { SetFieldDefault(fMinute, iValue); }
  QString GetSecond() override { return ReadLocked(fSecond); }
  void SetSecond(const QString& iValue) override { SetFieldDefault(fSecond, iValue); }
  TDateTime GetExpiration() override { return ReadLocked(fExpiration); }
  // 0 removes the expiration.
  void SetExpiration(TDateTime iValue) override { SetFieldDefault(fExpiration, iValue); }
  TDateTime GetLastExecution() override { return ReadLocked(fLastExecution); }
  // Called by the event list after an announcement. The value does not enter the schedule, but the
  // change moves the next execution on from the current time.
  void SetLastExecution(TDateTime iValue) override { SetFieldDefault(fLastExecution, iValue); }
  // Returned without the event's lock: the reference is set in the constructor and has no setter.
  Ref<IActionList> GetActions() override { return fActions; }
  QString GetDescription() override { return ReadLocked(fDescription); }
  void SetDescription(const QString& iValue) override { SetFieldDefault(fDescription, iValue); }
  // Returns the cached time even after it has passed. That is how an event becomes due: the time
  // stands still until the clock reaches it, and moves on only with the next change.
  TDateTime GetNextExecution() override { return ReadLocked(fNextExecution); }
  // The four run conditions do not enter the next execution; an event they exclude still gets one
  // and is still announced by the list.
  bool GetRunInAutomation() override { return ReadLocked(fRunInAutomation); }
  void SetRunInAutomation(bool iValue) override { SetFieldDefault(fRunInAutomation, iValue); }
  bool GetRunInAssist() override { return ReadLocked(fRunInAssist); }
  void SetRunInAssist(bool iValue) override { SetFieldDefault(fRunInAssist, iValue); }
  bool GetRunOnAir() override { return ReadLocked(fRunOnAir); }
  void SetRunOnAir(bool iValue) override { SetFieldDefault(fRunOnAir, iValue); }
  bool GetRunOffAir() override { return ReadLocked(fRunOffAir); }
  void SetRunOffAir(bool iValue) override { SetFieldDefault(fRunOffAir, iValue); }
  int GetPlaylist() override { return ReadLocked(fPlaylist); }
  void SetPlaylist(int iValue) override { SetFieldDefault(fPlaylist, iValue); }
  bool GetEnabled() override { return ReadLocked(fEnabled); }
  // Disabling leaves the event without a next execution, so the list passes over it.
  void SetEnabled(bool iValue) override { SetFieldDefault(fEnabled, iValue); }
  bool GetNoLogging() override { return ReadLocked(fNoLogging); }
  void SetNoLogging(bool iValue) override { SetFieldDefault(fNoLogging, iValue); }

protected:
  // Recomputes the next execution.
  void IncUpdateState() override;

private:
  // Reads the fields directly instead of through ReadLocked and leaves storing the result to its
  // callers, the constructor and IncUpdateState.
  TDateTime ComputeNextExecution();

  std::int32_t fYear = 0;
  // The range texts are empty only until the constructor applies the defaults declared in
  // ClassInfo.
  QString fMonth;
  QString fDay;
  QString fWeekday;
  QString fHour;
  QString fMinute;
  QString fSecond;
  QString fDescription;
  TDateTime fLastExecution = 0;
  TDateTime fExpiration = 0;
  bool fRunInAutomation = true;
  bool fRunInAssist = false;
  bool fRunOnAir = true;
  bool fRunOffAir = true;
  std::int32_t fPlaylist = 0;
  Ref<IActionList> fActions;
  bool fEnabled = true;
  bool fNoLogging = false;
  // Derived and not stored in the file; -1 until the constructor has computed it.
  TDateTime fNextExecution = -1;
};
