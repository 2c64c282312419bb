/*
 * Keeps one network stream open and ready to play. DoActivate starts a thread that loops over
 * three steps: CheckSource, under the update lock, drops an ended source and copies the settings;
 * PrepareSource opens the stream without the lock; KeepSource, under the lock again, stores the
 * source and makes the stream available. Start and Stop then switch between available and on air.
 * State changes go out as messages, which the stream list passes on.
 */
#include "modules/StreamMonitor/TMonitoredStream.h"

#include "modules/Playout/ISourceControl.h"
#include "modules/Playout/TOnAirSourceControl.h"
#include "Playlist/TInfiniteStreamPlaylistItem.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/OSUtils.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Base/Translate.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Objects/IBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"
#include "Classes/Serialization/PersistentFields.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

namespace {

const QString kMonitorThreadName = QStringLiteral("StreamMonitor MonitorThread");
// The machine's time, not the program's clock: the pause only lets the lock's holder go on.
constexpr std::chrono::milliseconds kLockRetryPause{5};

}  // namespace

const TInstanceObjectClass& TMonitoredStream::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TMonitoredStream, TConfigObject>(
      QStringLiteral("TMonitoredStream"),
      {ClassIDAttribute(QStringLiteral("Stream")), ClassDescriptionAttribute(QStringLiteral("Stream")),
       ClassTypeDescriptionAttribute(QStringLiteral("Stream monitor stream")),
       PersistentXMLNodeNameAttribute(QStringLiteral("MonitoredStream")),
       PersistentFieldsAttribute(
           {PersistentString(&TMonitoredStream::fURL, QStringLiteral("URL")),
            PersistentString(&TMonitoredStream::fDescription, QStringLiteral("Description")),
            PersistentInteger(&TMonitoredStream::fPriority, QStringLiteral("Priority"), 1),
            PersistentInteger(&TMonitoredStream::fCheckInterval, QStringLiteral("CheckInterval"), 5)})});
  return info;
}

TMonitoredStream::TMonitoredStream(const Ref<IInstanceData>& iInstance) : TConfigObject(iInstance) {
  ApplyFieldDefaults(ClassInfo());
}

// Has to happen in this destructor: in a base destructor the overrides and fields of this class
// would already be gone.
TMonitoredStream::~TMonitoredStream() {
  StopBeforeDestruction();
}

QString TMonitoredStream::DoGetCaption() {
  // A description "News" with URL U gives "News (U)"; without a description the URL stands alone.
  return fDescription.isEmpty() ? fURL : FormatText(QStringLiteral("%s (%s)"), {fDescription, fURL});
}

std::unique_ptr<TMessageQueue> TMonitoredStream::CreateMessageQueue() {
  return std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
}

// SignalEvent cuts short the wait at the end of the thread's loop, and CheckSource then finds the
// source in state scsEOF. A late message from a source dropped earlier carries another sender ID
// and wakes nobody.
void TMonitoredStream::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TConfigObject::DoProcessMessage(iMessage);
  // The thread notices the ended source at once instead of at its next check.
  if (iMessage->GetMessageType() == kSourceControlEOF && fSourceControl &&
      iMessage->GetSender() == fSourceControl->GetObjectID() && fMonitorThread)
    fMonitorThread->SignalEvent();
}

void TMonitoredStream::ChangeState(TMonitoredStreamState iValue) {
  TUpdateGuard guard(*this);
  if (fState == iValue) return;
  const TMonitoredStreamState old = fState;
  fState = iValue;
  // The order of the values is fixed: the list puts the stream's ID in front, and the module reads
  // them by index.
  SendMessageWithData(kMonitoredStreamStateChange, {int(old), int(iValue), fURL, fDescription});
  AddChanged(kStateChanged);
}

void TMonitoredStream::DoActivate() {
  TConfigObject::DoActivate();
  // Set before the thread exists, so it cannot overwrite an mssAvailable that the thread reports.
  ChangeState(mssOffline);
  fMonitorThread =
      std::make_unique<TSimpleThread>(false, kMonitorThreadName, [this] { MonitorThreadExecute(); });
}

void TMonitoredStream::DoDeactivate() {
  TConfigObject::DoDeactivate();
  // Ends the thread; one that is opening its stream ends when the open returns.
  fMonitorThread.reset();
  // Follows the end of the thread, which could otherwise store a new source after this one was
  // dropped.
  DropSourceControl();
  ChangeState(mssDisabled);
}

void TMonitoredStream::DropSourceControl() {
  if (!fSourceControl) return;
  // Moving the reference out empties the field, which CheckSource reads as "a new source is
  // wanted", while the local reference keeps the control alive until it is stopped.
  const Ref<ISourceControl> control = std::move(fSourceControl);
  if (TMessageQueue* queue = MessageQueue()) queue->EndObserve(control.Get());
  if (control->IsPlaying()) control->Stop();
}

// Returns copies of the URL and title, so the thread can open the stream without holding the lock.
// An interval of 0 or -3 becomes 1 second; 5 stays 5.
TMonitoredStream::TSourceRequest TMonitoredStream::CheckSource() {
  if (fSourceControl && fSourceControl->GetState() == scsEOF) {
    DropSourceControl();
    ChangeState(mssOffline);
  }
  return {!fSourceControl, fURL, fDescription, std::max(1, fCheckInterval)};
}

void TMonitoredStream::KeepSource(const Ref<ISourceControl>& iControl) {
  iControl->SetOptions(iControl->GetOptions() + TSourceControlOptions{scoLogging});
  fSourceControl = iControl;
  EnsureMessageQueue()->BeginObserve(iControl.Get());
  // Comes last because mssAvailable allows Start to play, and Start uses fSourceControl without a
  // null check.
  ChangeState(mssAvailable);
}

// The lock is only tried, with a short pause between tries: the thread that deactivates the stream
// holds the lock while it waits for this one to end, and a wait for the lock would last until its
// time-out, which on a clock that stands still never comes.
void TMonitoredStream::MonitorThreadExecute() {
  TSimpleThread* thread = TSimpleThread::Current();
  while (!thread->Terminated()) {
    TSourceRequest request;
    {
      // A time-out of 0 makes this a single try. After a failed one, continue goes back to the
      // loop's head, so a request to end is noticed between tries.
      const TUpdateGuard guard(*this, 0);
      if (!guard.Owns()) {
        std::this_thread::sleep_for(kLockRetryPause);
        continue;
      }
      request = CheckSource();
    }
    if (request.Wanted) {
      SetCurrentThreadName(kMonitorThreadName + QLatin1Char(' ') + request.URL);
      Ref<ISourceControl> control;
      try {
        control = PrepareSource(request.URL, request.Title);
      } catch (const std::exception&) {
        // A stream that cannot be opened stays offline without a message.
      }
      if (thread->Terminated()) return;
      // Skipped when the opening failed, since control is then null. Otherwise the opened source
      // is held until the lock is won; if the thread is told to end first, the source is released
      // unused.
      while (control) {
        const TUpdateGuard guard(*this, 0);
        if (guard.Owns()) {
          KeepSource(control);
          break;
        }
        std::this_thread::sleep_for(kLockRetryPause);
        if (thread->Terminated()) return;
      }
    }
    // An interval of 5 waits up to 5000 ms. This is also the pause before a failed stream is tried
    // again.
    thread->WaitForEvent(static_cast<std::uint32_t>(request.Interval) * 1000);
  }
}

Ref<ISourceControl> TMonitoredStream::PrepareSource(const QString& iURL, const QString& iTitle) {
  const auto item = MakeRef<TInfiniteStreamPlaylistItem>(Instance());
  item->SetTitle(iTitle);
  item->SetURL(iURL);
  item->SetTimeout(-1);
  const Ref<IAudioDeviceConfig> config = Instance()->GetDeviceConfig();
  // The monitor thread catches this like a failed opening, so the stream stays offline and is
  // tried again after its interval.
  if (!config) throw Exception(Translate("The audio devices are closed"));
  return MakeRef<TOnAirSourceControl>(Instance(), Ref<IPlaylistItem>(item),
                                      config->GetPlaybackDevices(kStreamMonitorDeviceID));
}

// In mssAvailable a source is present, because KeepSource sets the field before that state.
void TMonitoredStream::Start() {
  TUpdateGuard guard(*this);
  if (fState != mssAvailable) return;
  fSourceControl->Play();
  ChangeState(mssOnAir);
}

// The source control is kept, so a later Start can play it without opening the stream again.
void TMonitoredStream::Stop() {
  TUpdateGuard guard(*this);
  if (fState != mssOnAir) return;
  fSourceControl->Stop();
  ChangeState(mssAvailable);
}
