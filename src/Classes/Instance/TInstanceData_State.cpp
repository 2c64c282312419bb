/*
 * Holds the instance's changeable state and tells observers when it changes. Setters compare and
 * write under fMutex, then broadcast while still holding it; the time correction has a mutex of
 * its own. Going on or off air, and the first and last PFL request, also start a standard action
 * list, which is posted to the asynchronous queue and run later by DoProcessAsyncMessage. Incoming
 * command texts end up in the same setters, and network messages are passed to observers in one
 * common form.
 */
#include "Classes/Instance/TInstanceData.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/DataStructureTools.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/INetworkSyncModule.h"
#include "Classes/Instance/InstanceMessages.h"
#include "Classes/Instance/IStandardActionLists.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Instance/TObserveAdapter.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TMessageDispatcher.h"
#include "Classes/Objects/TMessageQueue.h"

#include <utility>

// Without an observe adapter the message is dropped. Setters call this with fMutex held.
void TInstanceData::Broadcast(const QString& iMessageType, const QVariantList& iValues) {
  if (const Ref<TObserveAdapter> adapter = ObserveAdapter())
    adapter->BroadcastMessage(MakeRef<TBaseMessage>(iMessageType, iValues, adapter->GetObjectID()));
}

QString TInstanceData::GetName() {
  return Locked(fName);
}

// Setting the same name again sends nothing. The message carries no values and is shared with
// SetDescription, so an observer has to read both texts to learn what changed.
void TInstanceData::SetName(const QString& iName) {
  TMutexLock lock(fMutex);
  if (fName == iName) return;
  fName = iName;
  Broadcast(QStringLiteral("INSTANCE_CHANGE"));
}

QString TInstanceData::GetDescription() {
  return Locked(fDescription);
}

void TInstanceData::SetDescription(const QString& iDescription) {
  TMutexLock lock(fMutex);
  if (fDescription == iDescription) return;
  fDescription = iDescription;
  Broadcast(QStringLiteral("INSTANCE_CHANGE"));
}

QString TInstanceData::GetRuntimeData(const QString& iKey) {
  TMutexLock lock(fMutex);
  return fRuntimeData->GetValue(iKey);
}

// The message carries key and new value, so observers need not read the data back; writing the
// value already stored is silent.
void TInstanceData::SetRuntimeData(const QString& iKey, const QString& iValue) {
  TMutexLock lock(fMutex);
  if (fRuntimeData->GetValue(iKey) == iValue) return;
  fRuntimeData->SetValue(iKey, iValue);
  Broadcast(QStringLiteral("RUNTIMEDATA_CHANGE"), {iKey, iValue});
}

TDateTime TInstanceData::GetTimeCorrection() {
  std::lock_guard lock(fTimeCorrectionMutex);
  return fTimeCorrection;
}

void TInstanceData::SetTimeCorrection(TDateTime iCorrection) {
  std::lock_guard lock(fTimeCorrectionMutex);
  fTimeCorrection = iCorrection;
}

// Clock time shifted by the correction, which is in days: an offset of 3600 seconds is held as
// 3600 / 86400, about 0.0417, and moves the result one hour ahead.
TDateTime TInstanceData::FakeNow() {
  return Clock().Now() + GetTimeCorrection();
}

bool TInstanceData::GetOnAir() {
  return Locked(fOnAir);
}

// Only a real change is announced, so repeating the current state neither broadcasts nor starts an
// action list. iSource is just passed on to the observers. The lock is still held when
// StartStandardActionList reaches ExecuteAsync, which locks fMutex again, so that mutex has to be
// recursive.
void TInstanceData::SetOnAirEx(bool iOnAir, const QString& iSource) {
  TMutexLock lock(fMutex);
  if (fOnAir == iOnAir) return;
  fOnAir = iOnAir;
  Broadcast(QStringLiteral("INSTANCE_ONAIRCHANGE"), {iOnAir, iSource});
  StartStandardActionList(iOnAir ? salOnAir : salOffAir);
}

// Shared by both PFL counters; ioCount must be a member guarded by fMutex, since it is changed by
// reference under that lock. Only the edges are announced: 0 to 1 sends the on message and starts
// the on list, 1 to 0 does the same for off, while 1 to 2 or 2 to 1 just changes the number.
int TInstanceData::ChangePFLCount(int& ioCount, int iDelta, const char* iOnMessage, const char* iOffMessage,
                                  TStandardActionList iOnList, TStandardActionList iOffList) {
  TMutexLock lock(fMutex);
  // Tested before the change, so a decrement at 0 throws and leaves the count at 0.
  if (ioCount + iDelta < 0) throw Exception(Translate("Assertion failure"));
  ioCount += iDelta;
  if (iDelta > 0 && ioCount == 1) {
    Broadcast(QString::fromLatin1(iOnMessage));
    StartStandardActionList(iOnList);
  }
  if (iDelta < 0 && ioCount == 0) {
    Broadcast(QString::fromLatin1(iOffMessage));
    StartStandardActionList(iOffList);
  }
  return ioCount;
}

namespace {

// Runs a standard action list on the instance's asynchronous-execution thread: the file is read
// there, not under the instance's lock, and runs follow one another in the order started.
class TStandardActionListRun : public TInterfacedObject, public IRunnable {
public:
  TStandardActionListRun(Ref<IInstanceData> iInstance, TStandardActionList iKind)
      : fInstance(std::move(iInstance)), fKind(iKind) {}
  void Run() override {
    // An instance without the action lists module simply skips the run.
    if (const Ref<IStandardActionLists> lists = GetModule<IStandardActionLists>(fInstance, false))
      lists->RunStandardActionList(fKind, 0);
  }

private:
  // Holds a reference so that the instance still exists when the queued run gets its turn.
  const Ref<IInstanceData> fInstance;
  const TStandardActionList fKind;
};

}  // namespace

// Returns at once, which lets callers holding fMutex start a list without waiting for it to be
// carried out.
void TInstanceData::StartStandardActionList(TStandardActionList iKind) {
  ExecuteAsync(MakeRef<TStandardActionListRun>(Ref<IInstanceData>(this), iKind));
}

int TInstanceData::IncPFLCount() {
  return ChangePFLCount(fPFLCount, 1, "INSTANCE_PFLON", "INSTANCE_PFLOFF", salPFLOn, salPFLOff);
}

int TInstanceData::DecPFLCount() {
  return ChangePFLCount(fPFLCount, -1, "INSTANCE_PFLON", "INSTANCE_PFLOFF", salPFLOn, salPFLOff);
}

int TInstanceData::GetPFLCount() {
  return Locked(fPFLCount);
}

// Counted apart from fPFLCount, with its own messages and action lists, so one kind of PFL can be
// on while the other is off.
int TInstanceData::IncExtPFLCount() {
  return ChangePFLCount(fExtPFLCount, 1, "INSTANCE_EXTPFLON", "INSTANCE_EXTPFLOFF", salExtPFLOn,
                        salExtPFLOff);
}

int TInstanceData::DecExtPFLCount() {
  return ChangePFLCount(fExtPFLCount, -1, "INSTANCE_EXTPFLON", "INSTANCE_EXTPFLOFF", salExtPFLOn,
                        salExtPFLOff);
}

int TInstanceData::GetExtPFLCount() {
  return Locked(fExtPFLCount);
}

void TInstanceData::Startup() {
  Broadcast(QStringLiteral("INSTANCE_STARTUP"));
}

void TInstanceData::Shutdown() {
  Broadcast(QStringLiteral("INSTANCE_SHUTDOWN"));
}

// Only the handle is fetched under the lock; posting happens after this block has released its
// lock. Without an asynchronous queue the code is dropped silently and never runs. The message
// holds a reference to iCode until it is processed.
void TInstanceData::ExecuteAsync(const Ref<IRunnable>& iCode) {
  TMessageHandle handle = 0;
  {
    TMutexLock lock(fMutex);
    if (!fAsyncExecutionMessageQueue) return;
    handle = fAsyncExecutionMessageQueue->GetHandle();
  }
  fMessageDispatcher->PostMessage(handle, MakeRef<TBaseMessage>(QStringLiteral("EXECUTE_ASYNC"),
                                                                QVariantList{QVariant::fromValue(iCode)}, 0));
}

// Local observers are told first, so they get the message even when sending to the network fails.
// The empty second value keeps the three-value layout that HandleMessage uses for received
// messages.
void TInstanceData::SendNetworkMessage(const QString& iType, const Ref<IPersistentStorage>& iData) {
  Broadcast(QStringLiteral("NETWORKMSG"), {iType, QString(), QVariant::fromValue(iData)});
  // Outside the instance's lock: the module takes its own lock to send.
  const Ref<INetworkSyncModule> module = Locked(fNetworkSync);
  if (!module) return;
  try {
    module->BroadcastMessage(iType, iData);
  } catch (const Exception& e) {
    // What the caller did (a saved playlist) stands; only the other instances miss the news.
    SystemLog(lcError, FormatText(Translate("Network sync: %s"), {e.Message()}));
  }
}

// These forms describe the texts HandleMessage compares with; a command added or renamed in one
// place needs the same change in the other.
TCommandDeclarations TInstanceData::Commands() {
  return {{QStringLiteral("ON AIR"), QStringLiteral("Switches the station on air")},
          {QStringLiteral("OFF AIR"), QStringLiteral("Switches the station off air")},
          {QStringLiteral("ON/OFF AIR"), QStringLiteral("Switches between on air and off air")},
          {QStringLiteral("SYSTEMLOG <text>"), QStringLiteral("Writes the text to the system log")}};
}

void TInstanceData::HandleMessage(const Ref<IBaseMessage>& iMessage) {
  const QString type = iMessage->GetMessageType();
  if (type == QLatin1String("EXECUTE")) {
    const QString command = iMessage->GetData(0).toString();
    Ref<IStrings> match;
    // The fixed commands must match exactly, including case. The log command takes everything
    // after the blanks: "SYSTEMLOG  disk full" logs "disk full". Other texts are ignored here.
    if (command == QLatin1String("ON AIR"))
      SetOnAir(true);
    else if (command == QLatin1String("OFF AIR"))
      SetOnAir(false);
    else if (command == QLatin1String("ON/OFF AIR"))
      SetOnAir(!GetOnAir());
    else if (RegExprMatchToStrings(QStringLiteral("^SYSTEMLOG\\s+(.*)"), command, match))
      SystemLog(lcInfo, match->GetItem(1));
  } else if (type == QLatin1String("MESSAGE_RECEIVED")) {
    // Goes to the observers only, not through SendNetworkMessage, so a received message is not
    // sent out to the network again from here.
    Broadcast(QStringLiteral("NETWORKMSG"),
              {iMessage->GetData(0), iMessage->GetData(1), iMessage->GetData(2)});
  }
}

// Receiving end of ExecuteAsync: takes the runnable out of the message and runs it on the calling
// thread. Other message types and an empty reference are ignored.
void TInstanceData::DoProcessAsyncMessage(const Ref<IBaseMessage>& iMessage) {
  if (iMessage->GetMessageType() != QLatin1String("EXECUTE_ASYNC")) return;
  if (const auto code = iMessage->GetData(0).value<Ref<IRunnable>>()) code->Run();
}
