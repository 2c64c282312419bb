#pragma once

#include "DB/IDBTemplateItem.h"
#include "Classes/Serialization/TSerializableObject.h"

// The fields every kind of hour template item shares (see IDBTemplateItem), stored under the
// element "DBTemplateItem" with "Class" holding the kind's class ID: "Timing", "Duration",
// "Infinite", "ExtraDuration", "Opener", "Closer", "FixTime" ("[-]hh:nn:ss") and "FixTimeFrame" as
// attributes, "Options" with one "Option" per member and "HourRestrictions" as child elements.
// Never created itself; a kind declares its class ID, caption, colour and interface, and sets its
// own initial values in its constructor, after the persistent defaults (so they are written when
// saved, while a stored form without the key loads the persistent default).
class TBaseDBTemplateItem : public TSerializableObject, public virtual IDBTemplateItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseDBTemplateItem(const Ref<IInstanceData>& iInstance);

  TTiming GetTiming() override { return ReadLocked(fTiming); }
  void SetTiming(TTiming iValue) override { SetField(fTiming, kTimingChanged, iValue); }
  TTimeValue GetDuration() override { return ReadLocked(fDuration); }
  void SetDuration(TTimeValue iValue) override { SetFieldDefault(fDuration, iValue); }
  bool GetInfinite() override { return ReadLocked(fInfinite); }
  void SetInfinite(bool iValue) override { SetFieldDefault(fInfinite, iValue); }
  TTimeValue GetExtraDuration() override { return ReadLocked(fExtraDuration); }
  void SetExtraDuration(TTimeValue iValue) override { SetFieldDefault(fExtraDuration, iValue); }
  QString GetOpener() override { return ReadLocked(fOpener); }
  void SetOpener(const QString& iValue) override { SetFieldDefault(fOpener, iValue); }
  QString GetCloser() override { return ReadLocked(fCloser); }
  void SetCloser(const QString& iValue) override { SetFieldDefault(fCloser, iValue); }
  TDBTemplateItemOptions GetOptions() override { return ReadLocked(fOptions); }
  void SetOptions(TDBTemplateItemOptions iValue) override { SetFieldDefault(fOptions, iValue); }
  TDateTime GetFixTime() override { return ReadLocked(fFixTime); }
  void SetFixTime(TDateTime iValue) override { SetFieldDefault(fFixTime, iValue); }
  int GetFixTimeFrame() override { return ReadLocked(fFixTimeFrame); }
  void SetFixTimeFrame(int iValue) override { SetFieldDefault(fFixTimeFrame, iValue); }
  QString GetHourRestrictions() override { return ReadLocked(fHourRestrictions); }
  void SetHourRestrictions(const QString& iValue) override { SetFieldDefault(fHourRestrictions, iValue); }
  TDBTemplateItemCapabilities GetCapabilities() override { return {ticTiming, ticOpenerCloser}; }
  QString GetSummary() override;

protected:
  // The text of GetSummary, run under the read lock; empty unless a kind has one.
  virtual QString Summary() { return {}; }

  // Kinds' constructors set their initial values here directly: a setter would announce a change
  // of an object nobody can observe yet.
  TTiming fTiming = timNormal;
  TTimeValue fDuration = 0;
  bool fInfinite = false;
  TTimeValue fExtraDuration = 0;
  QString fOpener;
  QString fCloser;
  TDBTemplateItemOptions fOptions;
  TDateTime fFixTime = 0;
  std::int32_t fFixTimeFrame = 0;
  QString fHourRestrictions;
};
