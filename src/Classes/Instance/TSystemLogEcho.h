#pragma once

#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Objects/TInstanceObject.h"
#include "Classes/Objects/TMessageQueue.h"

#include <QString>

// Writes the instance's system log to the standard error output, one line per entry:
// "yyyy-mm-dd hh:nn:ss<TAB>category caption<TAB>text". For front ends without a window, where the
// log is what the user sees. It follows the logger from creation on, in the logger's order.
class TSystemLogEcho : public TInstanceObject {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TSystemLogEcho(const Ref<IInstanceData>& iInstance);

  static QString FormatLine(TDateTime iTime, TLogCategory iCategory, const QString& iText);

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
};
