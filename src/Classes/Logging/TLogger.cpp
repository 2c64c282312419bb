/*
 * Turns log calls into messages and handles them one after another on the logger's own queue.
 * SystemLog, InternalStartLog and InternalStopLog only send; DoProcessMessage unpacks the values
 * by position, so sender and reader must agree on their order. Playback messages go to the log
 * interfaces. System lines first pass through fRepeats, and the lines it returns go by
 * WriteSystemLog to the interfaces, the in-memory entries and the file. Two private messages, a
 * flush marker and a due repeat summary, are posted to this queue alone.
 */
#include "Classes/Logging/TLogger.h"

#include "Classes/Logging/LoggerMessages.h"
#include "Classes/Logging/SystemLogFile.h"
#include "Classes/Logging/TLogEntry.h"
#include "Classes/Logging/TLoggerErrorRouting.h"
#include "Classes/Logging/TLoggingTicket.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/OSUtils.h"
#include "Classes/Base/TClock.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TStandaloneDispatcherScope.h"
#include "Classes/Objects/TThreadMessageQueue.h"
#include "Classes/Tools/TextTemplates.h"

#include <algorithm>

namespace {

// Posted by WaitUntilHandled straight to the logger's own queue, behind everything sent before.
const QString kLoggerFlushMessage = QStringLiteral("LOGGER_FLUSH");
// Posted to the logger's own queue when a line begins to repeat: the summary of that run falls due.
const QString kLoggerRepeatsDueMessage = QStringLiteral("LOGGER_REPEATSDUE");
// How long repeats of a line are counted at most before their summary is written.
constexpr std::uint32_t kRepeatSummaryMilliseconds = 60000;

}  // namespace

const TInstanceObjectClass& TLogger::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TLogger, TUpdateObject>(QStringLiteral("TLogger"), {});
  return info;
}

TLogger::TLogger(const Ref<IInstanceData>& iInstance, const TLoggerServices& iServices)
    : TUpdateObject(iInstance),
      fLogInterfaces(MakeRef<TLogInterfaceList>(iInstance)),
      fLogEntries(MakeRef<TLogEntryList>(iInstance)),
      fSettings(TLoggerSettings::Read(iServices.Config)),
      fServices(iServices) {
  // The list lives as long as whoever holds it; its reports reach the logger only while it exists.
  fLogInterfaces->SetErrorReport([this](TLogCategory iCategory, const QString& iMessage, bool iLocalOnly) {
    // The report comes from inside the list's member loop. SystemLog only sends a message, so the
    // error line is handled later instead of entering that loop again.
    SystemLog(iCategory, iMessage, iLocalOnly);
  });
  // Attached last, when the lists and settings exist, because another thread may route an error to
  // this logger as soon as it is registered.
  TLoggerErrorRouting::Attach(*this);
}

TLogger::~TLogger() {
  // Detached first, so that no routed line reaches a logger that is already being torn down.
  TLoggerErrorRouting::Detach(*this);
  MarkDeleting();
  // The callback captured a bare this, which would dangle in a list that someone still holds.
  fLogInterfaces->SetErrorReport({});
}

std::unique_ptr<TMessageQueue> TLogger::CreateMessageQueue() {
  auto queue = std::make_unique<TThreadMessageQueue>(Instance(), tpLower, false, ClassType().Name());
  queue->BeginObserve(this);
  return queue;
}

void TLogger::LoadConfig() {
  if (!fServices.Config) return;
  fLogInterfaces->SetConfig(fServices.Config->ReadMultiSectionValues(QStringLiteral("logging"),
                                                                     fLogInterfaces->GetSectionPrefix()));
}

void TLogger::InternalStartLog(const Ref<IBasePlaylistItem>& iItem, std::uint8_t iRegion, bool iOnAir,
                               const QString& iUniqueID) {
  SendMessageWithData(kItemStartMessage, {QVariant::fromValue(iItem), uint(iRegion), iOnAir, iUniqueID});
}

void TLogger::InternalStopLog(const Ref<IBasePlaylistItem>& iItem, std::uint8_t iRegion, bool iOnAir,
                              const QString& iUniqueID, TTimeValue iDuration) {
  // DoProcessMessage reads these by position: item at 0, region at 1, on-air state at 2, unique ID
  // at 3 and, for a stop only, the duration at 4.
  SendMessageWithData(kItemStopMessage,
                      {QVariant::fromValue(iItem), uint(iRegion), iOnAir, iUniqueID, iDuration});
}

bool TLogger::IsDeviceLogged(const QString& iPlaybackDeviceID) const {
  if (iPlaybackDeviceID.isEmpty()) return true;
  return fServices.IsDeviceLogged && fServices.IsDeviceLogged(iPlaybackDeviceID);
}

Ref<ILoggingTicket> TLogger::StartLog(const Ref<IBasePlaylistItem>& iItem, std::uint8_t iRegion,
                                      const QString& iPlaybackDeviceID) {
  // The ticket itself sends both start and stop, so with null in its place neither is logged.
  // Callers must expect null for a device that is not logged.
  if (!IsDeviceLogged(iPlaybackDeviceID)) return nullptr;
  return MakeRef<TLoggingTicket>(Instance(), Ref<ILogger>(this), iItem, iRegion);
}

void TLogger::CurrentTitleLog(const Ref<IBasePlaylistItem>& iItem, const QString& iPlaybackDeviceID,
                              std::uint8_t iRegion, const QString& iTitle) {
  // DoProcessMessage has no branch for this message, so the log interfaces do not hear of a title
  // change from there.
  if (IsDeviceLogged(iPlaybackDeviceID))
    SendMessageWithData(kItemCurrentTitleMessage, {QVariant::fromValue(iItem), uint(iRegion), iTitle});
}

void TLogger::SystemLog(TLogCategory iCategory, const QString& iMessage, bool iLocalOnly) {
  // Time 0 means that no time was given. HandleSystemLog then puts in the instance's time at the
  // moment the line is handled, not when it was sent.
  SystemLogAt(0, iCategory, iMessage, iLocalOnly);
}

void TLogger::SystemLogAt(TDateTime iTime, TLogCategory iCategory, const QString& iMessage, bool iLocalOnly) {
  SendMessageWithData(kLoggerSystemLogMessage, {uint(iCategory), iMessage, iLocalOnly, iTime});
}

TDateTime TLogger::InstanceNow() const {
  return Instance() ? Instance()->FakeNow() : Clock().Now();
}

bool TLogger::WaitUntilHandled(std::uint32_t iMilliseconds) {
  // On the logger's thread the marker could only be handled after the wait gave up.
  if (fHandlerThread.load() == std::this_thread::get_id()) return false;
  std::unique_lock lock(fFlushMutex);
  const std::int64_t marker = ++fFlushSent;
  // Posted with fFlushMutex held, so markers enter the queue in the order of their numbers, and
  // the handler, which needs the same mutex, cannot notify before the wait has begun.
  MessageQueue()->EnqueueMessage(
      MakeRef<TBaseMessage>(kLoggerFlushMessage, QVariantList{qlonglong(marker)}, GetObjectID()));
  // Each caller waits for its own number, so several threads can wait at once: with markers 4 and
  // 5 pending, handling 4 releases only the first caller, and handling 5 releases the second.
  return Clock().WaitFor(lock, fFlushDone, iMilliseconds, [&] { return fFlushHandled >= marker; });
}

void TLogger::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TUpdateObject::DoProcessMessage(iMessage);
  // Lets WaitUntilHandled recognize this thread. Before the first message the field holds the
  // default ID, which no running thread has.
  fHandlerThread.store(std::this_thread::get_id());
  const QString type = iMessage->GetMessageType();
  if (type == kLoggerFlushMessage) {
    std::lock_guard lock(fFlushMutex);
    fFlushHandled = std::max<std::int64_t>(fFlushHandled, iMessage->GetData(0).toLongLong());
    fFlushDone.notify_all();
    return;
  }
  if (type == kLoggerRepeatsDueMessage) {
    // The number is the SummaryRun that HandleSystemLog posted, which ties the delayed message to
    // one run of repeats.
    for (const TSystemLogLine& line : fRepeats.Due(iMessage->GetData(0).toULongLong())) WriteSystemLog(line);
    return;
  }
  const auto item = [&] { return iMessage->GetData(0).value<Ref<IBasePlaylistItem>>(); };
  const auto region = [&] { return static_cast<std::uint8_t>(iMessage->GetData(1).toUInt()); };
  if (type == kLoggerSystemLogMessage) {
    HandleSystemLog(iMessage->GetData(3).toDouble(), static_cast<TLogCategory>(iMessage->GetData(0).toUInt()),
                    iMessage->GetData(1).toString(), iMessage->GetData(2).toBool());
  } else if (type == kItemStartMessage) {
    fLogInterfaces->StartLog(item(), region(), iMessage->GetData(2).toBool(),
                             iMessage->GetData(3).toString());
  } else if (type == kItemStopMessage) {
    fLogInterfaces->StopLog(item(), region(), iMessage->GetData(2).toBool(), iMessage->GetData(3).toString(),
                            iMessage->GetData(4).toDouble());
  }
}

void TLogger::HandleSystemLog(TDateTime iTime, TLogCategory iCategory, const QString& iMessage,
                              bool iLocalOnly) {
  const TSystemLogRepeats::TResult result =
      fRepeats.Add({iTime != 0 ? iTime : InstanceNow(), iCategory, iMessage, iLocalOnly});
  for (const TSystemLogLine& line : result.Lines) WriteSystemLog(line);
  // Run 0 means there is no summary to schedule. Otherwise the message arrives after 60000 ms, so
  // the summary of a run does not depend on another line coming in.
  if (result.SummaryRun != 0)
    DispatcherOf(Instance())->PostMessageDelayed(
        MessageQueue()->GetHandle(), kRepeatSummaryMilliseconds,
        MakeRef<TBaseMessage>(kLoggerRepeatsDueMessage, QVariantList{qulonglong(result.SummaryRun)}, GetObjectID()));
}

void TLogger::WriteSystemLog(const TSystemLogLine& iLine) {
  if (!iLine.LocalOnly) fLogInterfaces->SystemLog(iLine.Category, iLine.Message);
  // Entries are made for local-only lines too. The category setting filters the file alone, not
  // the interfaces or the entries.
  AddEntry(iLine.Time, iLine.Category, iLine.Message);
  if (!iLine.LocalOnly && fSettings.LogFileCategories.Contains(iLine.Category))
    WriteToFile(iLine.Time, iLine.Category, iLine.Message);
}

void TLogger::AddEntry(TDateTime iTime, TLogCategory iCategory, const QString& iMessage) {
  // One bracket around adding and trimming, so that readers see both as a single change.
  TUpdateGuard guard(*fLogEntries);
  // With a limit of 3 and 3 entries held, adding makes 4 and the loop deletes index 0, the oldest.
  // With a limit of 0 the new entry goes at once, but it still appears in the change message as
  // added and removed.
  fLogEntries->Add(MakeRef<TLogEntry>(iTime, iCategory, QString(), iMessage));
  while (fLogEntries->GetCount() > fSettings.LogEntryLimit) fLogEntries->Delete(0);
}

void TLogger::WriteToFile(TDateTime iTime, TLogCategory iCategory, const QString& iMessage) {
  if (fSettings.LogFile.isEmpty()) return;
  try {
    // Date placeholders in the template give one file per day (or month, hour ...). The line's
    // time is the process clock's, as far before now as the event was.
    const QString fileName = ExpandTextTemplate(fSettings.LogFile, Instance(), nullptr, {0, {}, iTime, 0});
    // The age of the line is measured on the instance's clock and taken off the process clock. If
    // the event was at 11:58, the instance shows 12:00 and the process clock 09:30, the line is
    // stamped 09:28. The file name above is expanded with the instance's time instead.
    AppendSystemLogLine(fileName, Clock().Now() - (InstanceNow() - iTime), iCategory, iMessage);
  } catch (const Exception&) {
    // The system log cannot report its own failure; the line is lost.
  }
}

Ref<ILogger> CreateLogger(const Ref<IInstanceData>& iInstance, const TLoggerServices& iServices) {
  return MakeRef<TLogger>(iInstance, iServices);
}

bool WaitUntilLogged(const Ref<ILogger>& iLogger, std::uint32_t iMilliseconds) {
  // The cast gives null for a logger of another class and for a null pointer, and both return true
  // without waiting.
  auto* logger = dynamic_cast<TLogger*>(iLogger.Get());
  return !logger || logger->WaitUntilHandled(iMilliseconds);
}
