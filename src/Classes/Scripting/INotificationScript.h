#pragma once

#include "Classes/Config/IConfigObject.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"

#include <QString>

#define TREVALON_TNotificationScriptOption(V) V(nsoAutoReload, "Automatically reload when changed on disk")
TREVALON_ENUM(TNotificationScriptOption, "nso", TREVALON_TNotificationScriptOption)
using TNotificationScriptOptions = TEnumSet<TNotificationScriptOption>;

// A background script: a script file whose event procedures are called while the playout runs.
// Registered in the factory under this GUID; configured in category "scripting".
class INotificationScript : public virtual IConfigObject {
public:
  static constexpr TGUID IID = "{BFF608B9-7FA0-480B-8150-6EE274851F6D}"_guid;

  virtual QString GetFilename() = 0;
  virtual void SetFilename(const QString& iValue) = 0;
  virtual TNotificationScriptOptions GetOptions() = 0;
  virtual void SetOptions(const TNotificationScriptOptions& iValue) = 0;
};
