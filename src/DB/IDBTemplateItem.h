#pragma once

#include "DB/DBTemplateTypes.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Serialization/ISerializable.h"

// One position of an hour template: how its start is placed, its planned length, whether it fills
// the time up to the next fixed-time position, an opener and a closer (database item IDs; empty or
// "0" for none), the generator's options, a fixed time (fraction of a day from the start of the
// hour, negative before it) with the frame a soft position may start late, and the hours of the
// week in which it applies (168 "1"/"0" characters, Monday 0:00 first; empty: every hour). The kind
// is told by the object's own interface (IDBTemplateItemKinds.h). Getters read under the item's
// lock; setters mark a change only when the value differs, SetTiming with kTimingChanged. Any thread.
class IDBTemplateItem : public virtual ISerializable {
public:
  static constexpr TGUID IID = "{2B5A493D-54D3-4D13-A8DB-E6734665DC85}"_guid;
  static constexpr std::uint32_t kTimingChanged = 0x20;

  virtual TTiming GetTiming() = 0;
  virtual void SetTiming(TTiming iValue) = 0;
  virtual TTimeValue GetDuration() = 0;
  virtual void SetDuration(TTimeValue iValue) = 0;
  virtual bool GetInfinite() = 0;
  virtual void SetInfinite(bool iValue) = 0;
  virtual TTimeValue GetExtraDuration() = 0;
  virtual void SetExtraDuration(TTimeValue iValue) = 0;
  virtual QString GetOpener() = 0;
  virtual void SetOpener(const QString& iValue) = 0;
  virtual QString GetCloser() = 0;
  virtual void SetCloser(const QString& iValue) = 0;
  virtual TDBTemplateItemOptions GetOptions() = 0;
  virtual void SetOptions(TDBTemplateItemOptions iValue) = 0;
  virtual TDateTime GetFixTime() = 0;
  virtual void SetFixTime(TDateTime iValue) = 0;
  // Seconds a soft position may start after its fixed time; 0 or less: no limit.
  virtual int GetFixTimeFrame() = 0;
  virtual void SetFixTimeFrame(int iValue) = 0;
  virtual QString GetHourRestrictions() = 0;
  virtual void SetHourRestrictions(const QString& iValue) = 0;
  // Both members for every kind.
  virtual TDBTemplateItemCapabilities GetCapabilities() = 0;
  // What the template editor shows of a kind it shows nothing more specific of; empty for most.
  virtual QString GetSummary() = 0;
};
