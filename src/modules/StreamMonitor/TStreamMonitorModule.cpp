/*
 * Loads the streams and action lists, then decides which streams are on air. The module's message
 * queue observes the stream list: state messages are logged, and other messages from the list lead
 * to UpdateStreams, which compares priorities, starts or stops streams and runs an action list
 * when the first prepared stream appears or the last one goes. Initialize loads everything before
 * it activates the streams; Finalize takes this apart in an order that keeps the shutdown from
 * running actions.
 */
#include "modules/StreamMonitor/TStreamMonitorModule.h"

#include "modules/StreamMonitor/TMonitoredStream.h"
#include "modules/StreamMonitor/TMonitoredStreamList.h"
#include "modules/StreamMonitor/TStreamMonitorScriptPlugin.h"
#include "Actions/IPlayoutInstance.h"
#include "Playlist/IActionList.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDevice.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Instance/ModuleAttributes.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"
#include "Classes/Scripting/IScriptPlugin.h"

#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace {

// Both states mean that the stream holds an opened source, so it can compete for the air.
bool IsPrepared(TMonitoredStreamState iState) {
  return iState == mssAvailable || iState == mssOnAir;
}

}  // namespace

const TInstanceObjectClass& TStreamMonitorModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TStreamMonitorModule, TModule>(
      QStringLiteral("TStreamMonitorModule"),
      {ClassIDAttribute(QStringLiteral("StreamMonitor")),
       ClassDescriptionAttribute(QStringLiteral("Stream Monitor")),
       ProvidesClassAttribute(IMonitoredStream::IID, TMonitoredStream::ClassInfo(), 0),
       ProvidesClassAttribute(IScriptPlugin::IID, TStreamMonitorScriptPlugin::ClassInfo(), 0)});
  return info;
}

// The list exists from construction on, so GetStreams and CreateMessageQueue can rely on it before
// Initialize has run.
TStreamMonitorModule::TStreamMonitorModule(const Ref<IInstanceData>& iInstance)
    : TModule(iInstance), fStreams(MakeRef<TMonitoredStreamList>(iInstance)) {}

TStreamMonitorModule::~TStreamMonitorModule() {
  MarkDeleting();
}

std::unique_ptr<TMessageQueue> TStreamMonitorModule::CreateMessageQueue() {
  auto queue = std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
  queue->BeginObserve(fStreams.Get());
  return queue;
}

// For smalOnAir the key is "OnAir", which gives "/StreamMonitorOnAirActions.tra" behind the
// folder. Loading and saving share this method, so a changed name leaves existing files unread.
QString TStreamMonitorModule::ActionListFilename(const QString& iConfigFolder,
                                                 TStreamMonitorActionList iType) {
  return iConfigFolder + QStringLiteral("/StreamMonitor") + TEnum<TStreamMonitorActionList>::ToKey(iType) +
         QStringLiteral("Actions.tra");
}

void TStreamMonitorModule::Initialize() {
  TModule::Initialize();
  if (const Ref<IAudioDeviceConfig> config = Instance()->GetDeviceConfig())
    config->AddNode(adtPlayback, 9, kStreamMonitorDeviceID, QStringLiteral("Default"),
                    Translate("Stream Monitor") + QLatin1Char('\\') + Translate("Playback"),
                    IPlaybackDevice::IID, false, false);
  fStreams->SetConfig(Instance()->GetConfig()->ReadMultiSectionValues(kCategory, kStreamSection));
  // Loaded before the streams are activated, because UpdateStreams picks from these lists as soon
  // as a stream becomes available.
  for (int kind = 0; kind < kStreamMonitorActionListCount; ++kind)
    fActionLists[static_cast<std::size_t>(kind)] = LoadActionList(TStreamMonitorActionList(kind));
  // Streams play only where the program plays; the other front ends merely edit them.
  if (Supports<IPlayoutInstance>(Instance())) fStreams->SetActive(true);
}

void TStreamMonitorModule::Finalize() {
  TModule::Finalize();
  {
    TUpdateGuard guard(*this);
    // With the lists gone, an UpdateStreams that still runs finds a null list and executes
    // nothing.
    for (Ref<IActionList>& actions : fActionLists) actions = nullptr;
  }
  // Ended before the streams are switched off, so the module no longer receives the state changes
  // this causes.
  if (TMessageQueue* queue = MessageQueue()) queue->EndObserve(fStreams.Get());
  fStreams->SetActive(false);
  // Also a stream a script switched on by itself stops before the instance's services go.
  for (int i = 0; i < fStreams->GetCount(); ++i) fStreams->GetItem(i)->SetActive(false);
}

// A missing file gives an empty list without a log entry; a file that fails to load gives a
// warning and a fresh empty list.
Ref<IActionList> TStreamMonitorModule::LoadActionList(TStreamMonitorActionList iType) {
  const QString filename = ActionListFilename(Instance()->GetConfigFolder(), iType);
  if (!QFileInfo::exists(filename)) return CreateActionList(Instance());
  const Ref<IActionList> actions = CreateActionList(Instance());
  try {
    actions->LoadFromFile(filename);
    return actions;
  } catch (const Exception& error) {
    Instance()->GetLogger()->SystemLog(
        lcWarning, FormatText(Translate("Error loading %s: %s"), {filename, error.Message()}), false);
  }
  // What a broken file left half loaded does not run.
  return CreateActionList(Instance());
}

Ref<IMonitoredStreamList> TStreamMonitorModule::GetStreams() {
  return fStreams;
}

// The lock pairs with Finalize, which clears the lists under the update lock. A value outside the
// enum makes at() throw.
Ref<IActionList> TStreamMonitorModule::GetActionList(TStreamMonitorActionList iType) {
  TReadGuard guard(*this);
  return fActionLists.at(static_cast<std::size_t>(iType));
}

void TStreamMonitorModule::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TModule::DoProcessMessage(iMessage);
  // Messages from other senders are left to the base class.
  if (iMessage->GetSender() != fStreams->GetObjectID()) return;
  if (iMessage->GetMessageType() == kMonitoredStreamsStreamStateChange)
    LogStateChange(iMessage);
  else
    UpdateStreams();
}

// Index 0 holds the stream's ID, so the states start at 1. Offline to available is logged,
// disabled to offline is not, nor is a change to disabled.
void TStreamMonitorModule::LogStateChange(const Ref<IBaseMessage>& iMessage) {
  const auto oldState = TMonitoredStreamState(iMessage->GetData(1).toInt());
  const auto newState = TMonitoredStreamState(iMessage->GetData(2).toInt());
  // Switching a stream on or off is no news.
  if (newState == mssDisabled || (oldState == mssDisabled && newState == mssOffline)) return;
  const QString url = iMessage->GetData(3).toString();
  const QString description = iMessage->GetData(4).toString();
  const QString name =
      description.isEmpty() ? url : FormatText(QStringLiteral("%s (%s)"), {description, url});
  Instance()->GetLogger()->SystemLog(lcInfo,
                                     FormatText(QStringLiteral("Stream Monitor: Stream %s is now %s"),
                                                {name, TEnum<TMonitoredStreamState>::ToCaption(newState)}),
                                     false);
}

// The first pass finds the lowest priority number among the prepared streams, the second applies
// it. With A at priority 1 offline and B at 2 available, best is 2 and B plays; once A is
// available, best is 1, A starts and B stops. Streams that share the best number all play.
// Repeated runs change nothing, since Start and Stop ignore a stream already in the wanted state.
void TStreamMonitorModule::UpdateStreams() {
  bool anyPrepared = false;
  {
    // Held over both passes, so that count and the indexes keep matching the list.
    TReadGuard guard(*fStreams);
    // A stream whose own priority is INT_MAX still equals best when no lower one is prepared, so
    // it plays too.
    int best = INT_MAX;
    const int count = fStreams->GetCount();
    for (int i = 0; i < count; ++i) {
      const Ref<IMonitoredStream> stream = fStreams->GetItem(i);
      if (!IsPrepared(stream->GetState())) continue;
      anyPrepared = true;
      best = std::min(best, stream->GetPriority());
    }
    for (int i = 0; i < count; ++i) {
      const Ref<IMonitoredStream> stream = fStreams->GetItem(i);
      if (!IsPrepared(stream->GetState())) continue;
      if (stream->GetPriority() == best)
        stream->Start();
      else
        stream->Stop();
    }
  }
  Ref<IActionList> actions;
  {
    TUpdateGuard guard(*this);
    // Actions run only when the answer flips. fOnAir begins as false, so a start without a
    // prepared stream does not run "When off air", and a switch from one stream to another runs
    // neither list.
    if (anyPrepared == fOnAir) return;
    fOnAir = anyPrepared;
    actions = fActionLists[anyPrepared ? smalOnAir : smalOffAir];
  }
  // Called after the lock is released; the local reference keeps the list alive even if Finalize
  // clears the field meanwhile.
  if (actions) actions->ExecuteAsync(0, 0);
}
