/*
 * Copies the system log to the error output by way of messages. The queue made for this object
 * observes the logger, and each message that arrives is filtered, formatted and written in
 * DoProcessMessage. Lines therefore appear when the queue handles them, which can be after the
 * logging call.
 */
#include "Classes/Instance/TSystemLogEcho.h"

#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Logging/LoggerMessages.h"
#include "Classes/Logging/SystemLogFile.h"
#include "Classes/Objects/TDefaultMessageQueue.h"

#include <cstdio>

const TInstanceObjectClass& TSystemLogEcho::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TSystemLogEcho, TInstanceObject>(QStringLiteral("TSystemLogEcho"), {});
  return info;
}

TSystemLogEcho::TSystemLogEcho(const Ref<IInstanceData>& iInstance) : TInstanceObject(iInstance) {}

std::unique_ptr<TMessageQueue> TSystemLogEcho::CreateMessageQueue() {
  auto queue = std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
  // Without a logger the queue is still created, but observes nothing.
  if (const Ref<ILogger> logger = Instance()->GetLogger()) queue->BeginObserve(logger.Get());
  return queue;
}

QString TSystemLogEcho::FormatLine(TDateTime iTime, TLogCategory iCategory, const QString& iText) {
  // One arg call with three texts replaces them in a single pass, so a "%1" inside the log text
  // stays as it is.
  return QStringLiteral("%1\t%2\t%3")
      .arg(FormatDateTimeEx(QStringLiteral("yyyy-mm-dd hh:nn:ss"), iTime),
           TEnum<TLogCategory>::ToCaption(iCategory), SystemLogText(iText));
}

void TSystemLogEcho::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  if (iMessage->GetMessageType() != kLoggerSystemLogMessage) return;
  const auto category = static_cast<TLogCategory>(iMessage->GetData(0).toUInt());
  // The time is that of handling, not of logging, as only category and text are taken from the
  // message.
  const QByteArray line =
      (FormatLine(Clock().Now(), category, iMessage->GetData(1).toString()) + QLatin1Char('\n')).toUtf8();
  std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
  std::fflush(stderr);
}
