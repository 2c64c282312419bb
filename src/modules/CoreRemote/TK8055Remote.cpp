/*
 * Turns input changes of a board into remote commands and passes output requests on to it. Public
 * calls for outputs only append to a queue and wake the poll thread, which does the talking to the
 * board. Each pass of that thread empties the queue, reads the inputs, compares them with the
 * previous pass and runs the commands of the changed ones. Two locks are involved: the library
 * lock is taken first and the queue's lock inside it, never the other way round.
 */
#include "modules/CoreRemote/TK8055Remote.h"

#include "modules/CoreRemote/IK8055Library.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Classes/Serialization/PersistentFields.h"

#include <algorithm>

const TInstanceObjectClass& TK8055Remote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TK8055Remote, TBaseRemote>(
      QStringLiteral("TK8055Remote"),
      {ClassIDAttribute(QStringLiteral("K8055")), ClassDescriptionAttribute(QStringLiteral("Velleman K8055/K8055N")),
       PersistentFieldsAttribute(
           {PersistentInteger(&TK8055Remote::fDeviceAddress, QStringLiteral("DeviceAddress"), 0),
            PersistentInteger(&TK8055Remote::fUpdateInterval, QStringLiteral("UpdateInterval"), 50)})});
  return info;
}

TK8055Remote::TK8055Remote(const Ref<IInstanceData>& iInstance) : TBaseRemote(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

TK8055Remote::~TK8055Remote() {
  // The poll thread ends before the queue it reads goes.
  StopBeforeDestruction();
}

int TK8055Remote::GetDeviceAddress() {
  return ReadLocked(fDeviceAddress);
}

void TK8055Remote::SetDeviceAddress(int iValue) {
  SetField(fDeviceAddress, kRestartChanged, iValue);
}

int TK8055Remote::GetUpdateInterval() {
  return ReadLocked(fUpdateInterval);
}

void TK8055Remote::SetUpdateInterval(int iValue) {
  SetField(fUpdateInterval, kRestartChanged, iValue);
}

QString TK8055Remote::CommandKey(int iInput, bool iState) {
  return QStringLiteral("Port%1%2").arg(iInput).arg(iState ? QStringLiteral("on") : QStringLiteral("off"));
}

// Maps inputs 1 to 5 to rows 0 to 4 and the state to the column; the range check comes before the
// index, so 0 or 6 raises ERangeError.
QString& TK8055Remote::Command(int iInput, bool iState) {
  if (iInput < 1 || iInput > kInputCount)
    throw ERangeError(FormatText(Translate("Invalid input %d"), {iInput}));
  return fCommands[std::size_t(iInput - 1)][iState ? 1 : 0];
}

QString TK8055Remote::GetCommand(int iInput, bool iState) {
  TReadGuard guard(*this);
  return Command(iInput, iState);
}

void TK8055Remote::SetCommand(int iInput, bool iState, const QString& iValue) {
  // The guard spans both the lookup and the assignment, since Command returns a reference into the
  // settings.
  TUpdateGuard guard(*this);
  SetField(Command(iInput, iState), kRestartChanged, iValue);
}

void TK8055Remote::SetDigitalChannel(int iChannel) {
  QueueOutput(TOutputKind::SetChannel, iChannel);
}

void TK8055Remote::ClearDigitalChannel(int iChannel) {
  QueueOutput(TOutputKind::ClearChannel, iChannel);
}

void TK8055Remote::ClearAllDigital() {
  QueueOutput(TOutputKind::ClearAll, 0);
}

void TK8055Remote::QueueOutput(TOutputKind iKind, int iChannel) {
  // Only the queue's lock: a command the poll thread runs may queue output while the remote's own
  // lock is held by a deactivation that waits for that thread.
  std::lock_guard lock(fQueueMutex);
  // Without a running thread the entry just waits in the queue, and the first pass after the next
  // activation carries it out.
  fQueue.push_back({iKind, iChannel});
  if (fPollThread) fPollThread->SignalEvent();
}

void TK8055Remote::DoActivate() {
  TBaseRemote::DoActivate();
  // The thread works on a copy of the settings: any change restarts it, and it never waits for the
  // remote's lock, which its own deactivation holds.
  auto thread = std::make_unique<TSimpleThread>(
      false, QStringLiteral("K8055Remote PollThread"),
      [this, address = fDeviceAddress, interval = fUpdateInterval, commands = fCommands] {
        PollThreadExecute(address, interval, commands);
      });
  // QueueOutput may look at the pointer from another thread, so it is set under the queue's lock.
  std::lock_guard lock(fQueueMutex);
  fPollThread = std::move(thread);
}

void TK8055Remote::DoDeactivate() {
  // The pointer is moved out under the lock but destroyed after it is released; waiting for the
  // thread with the lock held would block a pass that needs the queue.
  std::unique_ptr<TSimpleThread> thread;
  {
    std::lock_guard lock(fQueueMutex);
    thread = std::move(fPollThread);
  }
  // Ends the thread, which takes the queue's lock in its passes.
  thread.reset();
  TBaseRemote::DoDeactivate();
}

void TK8055Remote::PollThreadExecute(int iAddress, int iInterval, const TCommands& iCommands) {
  TSimpleThread& self = *TSimpleThread::Current();
  try {
    {
      std::lock_guard lock(K8055LibraryLock());
      const int opened = K8055Library().OpenDevice(iAddress);
      if (opened != iAddress) throw Exception(FormatText(QStringLiteral("OpenDevice(%d): %d"), {iAddress, opened}));
    }
    // Starting from 0 means an input already on at activation runs its "on" command in the first
    // pass, while one that is off runs nothing.
    int lastInputs = 0;
    while (!self.Terminated()) {
      const int inputs = ExchangeWithBoard(iAddress);
      for (int input = 1; input <= kInputCount; ++input) {
        const bool state = (inputs >> (input - 1)) & 1;
        // Going from 00001 to 00100 in binary runs the "off" command of input 1 and then the "on"
        // command of input 3.
        if (state != bool((lastInputs >> (input - 1)) & 1))
          RunInputCommand(iCommands[std::size_t(input - 1)][state ? 1 : 0]);
      }
      lastInputs = inputs;
      // A negative interval would turn into a huge unsigned wait, so it is raised to 0.
      self.WaitForEvent(std::uint32_t(std::max(iInterval, 0)));
    }
    std::lock_guard lock(K8055LibraryLock());
    // Another user of the shared library may have selected a different board since the last pass,
    // and CloseDevice closes the selected one.
    K8055Library().SetCurrentDevice(iAddress);
    K8055Library().CloseDevice();
  } catch (const Exception& error) {
    // Board errors end polling until the next activation.
    LogError(error.Message());
  }
}

int TK8055Remote::ExchangeWithBoard(int iAddress) {
  std::lock_guard lock(K8055LibraryLock());
  IK8055Library& library = K8055Library();
  library.SetCurrentDevice(iAddress);
  for (;;) {
    TOutputCommand command;
    {
      // The queue's lock is released before the board is touched, so QueueOutput does not wait for
      // device traffic; commands added meanwhile are still taken in this pass.
      std::lock_guard queueLock(fQueueMutex);
      if (fQueue.empty()) break;
      command = fQueue.front();
      fQueue.pop_front();
    }
    switch (command.Kind) {
      case TOutputKind::SetChannel: library.SetDigitalChannel(command.Channel); break;
      case TOutputKind::ClearChannel: library.ClearDigitalChannel(command.Channel); break;
      case TOutputKind::ClearAll: library.ClearAllDigital(); break;
    }
  }
  return library.ReadAllDigital();
}

void TK8055Remote::RunInputCommand(const QString& iCommand) {
  if (iCommand.isEmpty()) return;
  // A command that fails is the station's to fix; the board keeps being read.
  try {
    Instance()->GetRemoteController()->ExecuteCommand(iCommand);
  } catch (const Exception& error) {
    LogError(error.Message());
  }
}

void TK8055Remote::LogError(const QString& iText) {
  if (const Ref<ILogger> logger = Instance()->GetLogger())
    logger->SystemLog(lcError, FormatText(Translate("K8055 error: %s"), {iText}), false);
}

// The commands are not among the persistent fields declared in ClassInfo, so they are written here
// under keys such as Port3off.
void TK8055Remote::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TBaseRemote::SaveToConfigValues(oValues);
  for (int input = 1; input <= kInputCount; ++input)
    for (const bool state : {true, false}) oValues->WriteString(CommandKey(input, state), Command(input, state));
}

void TK8055Remote::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseRemote::LoadFromConfigValues(iValues);
  for (int input = 1; input <= kInputCount; ++input)
    for (const bool state : {true, false}) Command(input, state) = iValues->ReadString(CommandKey(input, state));
}
