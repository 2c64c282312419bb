#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QString>

class IInstanceData;

// Where the instance's services report events until the logger takes over: one line per event
// with its category. Any thread; never blocks for long.
class ISystemLog : public virtual IInterface {
public:
  static constexpr TGUID IID = "{0E51D4C2-7A36-4F8B-9C21-5D8E3B6A14F7}"_guid;

  virtual void SystemLog(TLogCategory iCategory, const QString& iText) = 0;
};

// Reports to the system log of the instance; nothing happens without an instance or a log.
void SystemLog(const Ref<IInstanceData>& iInstance, TLogCategory iCategory, const QString& iText);
