#include "Classes/Instance/TRemoteController.h"

#include "Classes/Instance/CommandText.h"
#include "Classes/Base/EConvertError.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TDispatchThread.h"
#include "Classes/Objects/TMessageCause.h"
#include "Classes/Objects/TStandaloneDispatcherScope.h"

#include <algorithm>
#include <chrono>

namespace {

const QString kRemoteResumeMessage = QStringLiteral("REMOTE_COMMAND_RESUME");
// Commands of a text from another thread, up to its next pause, for the dispatch thread to send.
const QString kRemoteSendMessage = QStringLiteral("REMOTE_COMMAND_SEND");
// A command sent, to be matched against the declared forms.
const QString kRemoteCheckMessage = QStringLiteral("REMOTE_COMMAND_CHECK");

}  // namespace

const TInstanceObjectClass& TRemoteController::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TRemoteController, TRemoteList>(QStringLiteral("TRemoteController"), {});
  return info;
}

TRemoteController::TRemoteController(const Ref<IInstanceData>& iInstance) : TRemoteList(iInstance) {
  DeclareCommands(QStringLiteral("Pauses"), Commands());
}

TCommandDeclarations TRemoteController::Commands() {
  return {{QStringLiteral("SLEEP <milliseconds>"),
           QStringLiteral("Waits that long before the commands after it in the same text")}};
}

TRemoteController::~TRemoteController() {
  MarkDeleting();
}

Ref<IBaseList> TRemoteController::CreateEmpty() {
  return MakeRef<TRemoteList>(Instance())->CreateEmpty();
}

void TRemoteController::BeginPFL() {
  TUpdateGuard guard(*this);
  if (fPFLCount++ == 0) SendMessage(QStringLiteral("PFL_ON"));
}

void TRemoteController::EndPFL() {
  TUpdateGuard guard(*this);
  // An end without a begin would make the count negative and swallow the next "PFL_ON".
  if (fPFLCount == 0) return;
  if (--fPFLCount == 0) SendMessage(QStringLiteral("PFL_OFF"));
}

int TRemoteController::GetPFLCount() {
  return ReadLocked(fPFLCount);
}

void TRemoteController::SendCommand(const QString& iCommand) {
  SendMessageWithData(QStringLiteral("EXECUTE"), {iCommand});
  // Matched against every declared form after the parts on this thread have carried it out.
  DispatcherOf(Instance())
      ->PostMessage(GetMessageHandle(),
                    MakeRef<TBaseMessage>(kRemoteCheckMessage, QVariantList{iCommand}, GetObjectID()));
}

void TRemoteController::CheckCommand(const QString& iCommand) {
  if (!IsKnownCommand(iCommand))
    if (const Ref<ILogger> logger = Instance()->GetLogger())
      logger->SystemLog(lcWarning, FormatText(Translate("Unknown command: %s"), {iCommand}), false);
}

void TRemoteController::DeclareCommands(const QString& iOwner, const TCommandDeclarations& iCommands) {
  std::vector<TDeclaredCommand> added;
  for (const TCommandDeclaration& command : iCommands)
    added.push_back({iOwner, command, CommandFormExpression(command.Form, command.AddressLength)});
  std::lock_guard lock(fDeclarationsMutex);
  std::erase_if(fDeclarations, [&](const TDeclaredCommand& iDeclared) { return iDeclared.Owner == iOwner; });
  fDeclarations.insert(fDeclarations.end(), added.begin(), added.end());
}

bool TRemoteController::IsKnownCommand(const QString& iCommand) {
  std::lock_guard lock(fDeclarationsMutex);
  return std::any_of(fDeclarations.begin(), fDeclarations.end(), [&](const TDeclaredCommand& iDeclared) {
    return iDeclared.Expression.match(iCommand).hasMatch();
  });
}

void TRemoteController::ExecuteCommand(const QString& iCommand) {
  QStringList commands = SplitCommandText(iCommand);
  // A pause of invalid length ends the text there; what stands before it is still carried out.
  qsizetype validCount = 0;
  QString error;
  for (; validCount < commands.size(); ++validCount) {
    std::uint32_t milliseconds = 0;
    try {
      IsSleepCommand(commands[validCount], milliseconds);
    } catch (const EConvertError& e) {
      error = e.Message();
      break;
    }
  }
  commands.resize(validCount);

  if (TDispatchThread::Instance().IsCurrentThread()) {
    {
      std::lock_guard lock(fPendingMutex);
      fPendingCommands.insert(fPendingCommands.end(), commands.begin(), commands.end());
    }
    RunPendingCommands();
  } else {
    // The caller (a remote's connection thread, perhaps at the lowest priority beside busy
    // processes) hands the commands before each pause over to the dispatch thread, and that thread
    // sends them to every part that carries them out at its own priority. A pause sleeps here, so it
    // holds only this text. A long text (a remote's request may carry megabytes) goes in runs, each
    // handed over once the one before was sent: it keeps at most one run in the dispatch thread's
    // queue, and other remotes' texts come between its runs.
    constexpr qsizetype kCommandsPerRun = 256;
    QVariantList run;
    std::int64_t previous = 0;
    bool paced = true;
    const auto handOver = [&] {
      if (run.isEmpty()) return;
      if (previous != 0 && paced) paced = AwaitRunSent(previous);
      std::lock_guard lock(fRunsMutex);
      previous = ++fRunsHandedOver;
      run.prepend(QVariant::fromValue(previous));
      DispatcherOf(Instance())
          ->PostMessage(GetMessageHandle(), MakeRef<TBaseMessage>(kRemoteSendMessage, run, GetObjectID()));
      run.clear();
    };
    for (const QString& command : commands) {
      std::uint32_t milliseconds = 0;
      if (!IsSleepCommand(command, milliseconds)) {
        run.append(command);
        if (run.size() == kCommandsPerRun) handOver();
        continue;
      }
      handOver();
      Clock().Sleep(milliseconds);
    }
    handOver();
  }
  if (!error.isEmpty()) throw EConvertError(error);
}

void TRemoteController::RunPendingCommands() {
  for (;;) {
    QString command;
    {
      std::lock_guard lock(fPendingMutex);
      if (fPaused) return;
      if (fPendingCommands.empty()) {
        fPendingDone.notify_all();
        return;
      }
      command = fPendingCommands.front();
      fPendingCommands.pop_front();
      std::uint32_t milliseconds = 0;
      if (IsSleepCommand(command, milliseconds)) {
        // The shared thread must go on serving every other queue meanwhile: the rest resumes when
        // the delay line hands the resume message back.
        fPaused = true;
        DispatcherOf(Instance())
            ->PostMessageDelayed(GetMessageHandle(), milliseconds,
                                 MakeRef<TBaseMessage>(kRemoteResumeMessage, GetObjectID()));
        return;
      }
    }
    SendCommand(command);
  }
}

bool TRemoteController::WaitUntilCommandsDone(std::uint32_t iMilliseconds) {
  std::unique_lock lock(fPendingMutex);
  return Clock().WaitFor(lock, fPendingDone, iMilliseconds,
                         [this] { return fStopWaiting || (!fPaused && fPendingCommands.empty()); });
}

bool TRemoteController::AwaitRunSent(std::int64_t iRun) {
  // Bounded: a dispatch thread that no longer runs (the program ends) takes the rest unpaced.
  std::unique_lock lock(fRunsMutex);
  return fRunSent.wait_for(lock, std::chrono::seconds(5), [&] { return fRunsSent >= iRun; });
}

void TRemoteController::StopWaiting() {
  {
    std::lock_guard lock(fPendingMutex);
    fStopWaiting = true;
  }
  fPendingDone.notify_all();
}

void TRemoteController::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  const QString type = iMessage->GetMessageType();
  if (type == QLatin1String("REMOTE_COMMAND")) {
    if (iMessage->GetDataCount() > 0) ExecuteCommand(iMessage->GetData(0).toString());
  } else if (type == kRemoteCheckMessage || type == kRemoteSendMessage) {
    // What the commands and the check's warning cause is still caused by whoever sent the text (a
    // background script is not called with what it caused itself).
    const TMessageCauseScope cause(MessageCauseOf(iMessage.Get()));
    if (type == kRemoteCheckMessage) {
      CheckCommand(iMessage->GetData(0).toString());
    } else {
      for (int i = 1; i < iMessage->GetDataCount(); ++i) SendCommand(iMessage->GetData(i).toString());
      {
        std::lock_guard lock(fRunsMutex);
        fRunsSent = std::max<std::int64_t>(fRunsSent, iMessage->GetData(0).toLongLong());
      }
      fRunSent.notify_all();
    }
  } else if (type == kRemoteResumeMessage) {
    {
      std::lock_guard lock(fPendingMutex);
      fPaused = false;
    }
    RunPendingCommands();
  }
}
