#include "modules/Encoder/TBaseShoutcastEncoderConnection.h"

#include "Actions/UpcomingItems.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Net/TIdHTTPEx.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TDefaultMessageQueue.h"
#include "Classes/Serialization/PersistentFields.h"
#include "Classes/Tools/TextTemplates.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/TPlaylistTemplateItem.h"
#include "platform/encoder/TAudioEncoder.h"
#include "platform/encoder/TCastSource.h"

#include <QRegularExpression>
#include <QUrl>

#include <chrono>
#include <thread>

namespace {

const QString kTitleUpdate = QStringLiteral("TITLEUPDATE");
// How often a new stream's server is asked whether it takes titles yet.
constexpr std::uint32_t kTitlesPollMilliseconds = 200;
// A server whose statistics cannot be read (or never name the codec) has taken in the headers an
// encoder writes first long before this much of the stream followed them.
constexpr std::int64_t kTitlesUnknownAfterMilliseconds = 10000;
// A server that takes longer than this for a listener count or a title is taken as stalled.
constexpr int kRequestTimeoutMilliseconds = 5000;

}  // namespace

const TInstanceObjectClass& TBaseShoutcastEncoderConnection::ClassInfo() {
  using T = TBaseShoutcastEncoderConnection;
  static const auto info = TInstanceObjectClass::Declare<T, TBaseBassEncEncoderConnection>(
      QStringLiteral("TBaseShoutcastEncoderConnection"),
      {PersistentFieldsAttribute(
          {PersistentString(&T::fUser, QStringLiteral("User")),
           PersistentPassword(&T::fPassword, QStringLiteral("Password")),
           PersistentString(&T::fLogFormat, QStringLiteral("LogFormat")),
           PersistentInteger(&T::fTitleUpdateDelay, QStringLiteral("TitleUpdateDelay"), 0),
           PersistentEnumSetList(&T::fIncludeItemTypes, QStringLiteral("IncludeItemTypes"), QStringLiteral("All")),
           PersistentEnum(&T::fCharset, QStringLiteral("Charset"), QStringLiteral("Auto")),
           PersistentOnOff(&T::fPublic, QStringLiteral("Public"), true),
           PersistentInteger(&T::fConnectDelay, QStringLiteral("ConnectDelay"), 5),
           PersistentInteger(&T::fReconnectDelay, QStringLiteral("ReconnectDelay"), 10),
           PersistentOnOff(&T::fNoStreaming, QStringLiteral("NoStreaming"), false),
           PersistentInteger(&T::fFetchListenersInterval, QStringLiteral("FetchListenersInterval"), 5)})});
  return info;
}

TBaseShoutcastEncoderConnection::TBaseShoutcastEncoderConnection(const Ref<IInstanceData>& iInstance)
    : TBaseBassEncEncoderConnection(iInstance) {
  ApplyFieldDefaults(ClassInfo());
  // A new connection differs from the declared defaults (which the XML form and a reset use).
  fLogFormat = QStringLiteral("%a - %b");
  fFetchListenersInterval = 30;
  // Both exist before either runs: each signals the other. They run from the first connection on
  // (StartConnection): they call the kind's own operations (its server address, its listener
  // request), which a thread started here could reach before the kind's constructor has run.
  fConnectThread = std::make_unique<TSimpleThread>(true, QStringLiteral("EncoderConnectThread"),
                                                   [this] { ConnectThread(); });
  fFetchListenersThread = std::make_unique<TSimpleThread>(true, QStringLiteral("EncoderFetchListenersThread"),
                                                          [this] { FetchListenersThread(); });
  fTitleThread = std::make_unique<TSimpleThread>(true, QStringLiteral("EncoderTitleThread"), [this] { TitleThread(); });
}

TBaseShoutcastEncoderConnection::~TBaseShoutcastEncoderConnection() {
  StopThreads();
}

void TBaseShoutcastEncoderConnection::StopThreads() {
  // Marked first: the caller may hold the shared lock while it waits for the threads below (a list
  // frees its items under its lock), so a thread waiting for that lock gives up instead (see
  // TThreadBracket). An attempt that runs meanwhile finds the mark and drops its encoder.
  MarkDeleting();
  // The encoder goes first, so no notification comes for a thread that is gone.
  StopBeforeDestruction();
  for (TSimpleThread* thread : {fFetchListenersThread.get(), fConnectThread.get(), fTitleThread.get()})
    if (thread) thread->Terminate();
  for (TSimpleThread* thread : {fFetchListenersThread.get(), fConnectThread.get(), fTitleThread.get()})
    if (thread) thread->WaitFor();
}

std::unique_ptr<TMessageQueue> TBaseShoutcastEncoderConnection::CreateMessageQueue() {
  return std::make_unique<TDefaultMessageQueue>(Instance(), false, ClassType().Name());
}

void TBaseShoutcastEncoderConnection::Log(TLogCategory iCategory, const QString& iText) {
  if (const Ref<ILogger> logger = Instance()->GetLogger()) logger->SystemLog(iCategory, iText, false);
}

QString TBaseShoutcastEncoderConnection::GetDefaultCaption() {
  return FormatText(QStringLiteral("%s - %s"), {ClassType().ClassID(), GetServerAddress()});
}

QString TBaseShoutcastEncoderConnection::BareHost() {
  QString host = GetHostname();
  for (const QString& prefix : {QStringLiteral("http://"), QStringLiteral("https://")})
    if (host.startsWith(prefix, Qt::CaseInsensitive)) host = host.mid(prefix.size());
  return host;
}

QByteArray TBaseShoutcastEncoderConnection::EncodeText(const QString& iText) {
  TReadGuard guard(*this);
  const TEncoderConnectionCharset charset = fCharset == eccsAuto ? GetDefaultCharset() : fCharset;
  return charset == eccsUTF8 ? iText.toUtf8() : iText.toLatin1();
}

QString TBaseShoutcastEncoderConnection::SettingsError() {
  QString error = TBaseBassEncEncoderConnection::SettingsError();
  if (BareHost().trimmed().isEmpty())
    error += (error.isEmpty() ? QString() : QStringLiteral("; ")) + QStringLiteral("no host name");
  return error;
}

void TBaseShoutcastEncoderConnection::StartConnection() {
  if (!CheckSettings()) return;
  std::call_once(fThreadsStarted, [this] {
    fConnectThread->Start();
    fFetchListenersThread->Start();
    fTitleThread->Start();
  });
  fConnectThread->SignalEvent();
}

void TBaseShoutcastEncoderConnection::StopEncoder() {
  // The encoder's notifications take no lock, so it can be stopped and waited for under it; the
  // server is let go first, so the stream's last bytes do not wait for it.
  if (fCast) fCast->Shutdown();
  if (fEncoder) fEncoder->Stop();
  fEncoder.reset();
  fCast.reset();
  fTakesTitles = false;
}

void TBaseShoutcastEncoderConnection::StopConnection() {
  fTakesTitles = false;
  if (!fEncoder) return;
  StopEncoder();
  Log(lcInfo, FormatText(Translate("Encoder disconnected from %s"), {GetServerAddress()}));
  SetListeners(0);
}

void TBaseShoutcastEncoderConnection::EncoderNotify(int iStatus, const QString& iMessage) {
  fLastNotification.store(iStatus);
  switch (iStatus) {
    case kEncodeNotifyEnded:
      Log(lcError, EncoderDiedText(iMessage));
      break;
    case kEncodeNotifyCastDied:
      Log(lcWarning, QStringLiteral("Encoder connection died"));
      break;
    case kEncodeNotifyCastTimeout:
      Log(lcWarning, QStringLiteral("Encoder write timeout"));
      break;
    case kEncodeNotifyQueueOverflow:
      Log(lcWarning, QStringLiteral("Encoder queue overflow"));
      break;
    default:
      break;
  }
  fConnectThread->SignalEvent();
}

void TBaseShoutcastEncoderConnection::ConnectThread() {
  while (!fConnectThread->Terminated()) {
    std::uint32_t wait = 0;
    bool attempt = false;
    {
      const TThreadBracket guard(*this);
      if (!guard.Owns()) return;
      wait = std::uint32_t(std::max(fConnectDelay, 0)) * 1000;
      if (GetState() == ecsConnected && !fNoStreaming && !(fEncoder && fEncoder->IsActive())) {
        StopEncoder();
        SetListeners(0);
        SetState(ecsConnecting);
        Log(lcError, FormatText(Translate("Lost encoder connection: error code %d. Reconnect in %d seconds."),
                                {fLastNotification.exchange(0), fReconnectDelay}));
        wait = std::uint32_t(std::max(fReconnectDelay, 0)) * 1000;
      } else if (GetState() == ecsConnecting) {
        if (fNoStreaming) {
          // Only listener counts and titles: no stream is sent, so the mount's titles go out at
          // once (another source streams to it), the latest first.
          fCastSettings = CastSettings();
          fTakesTitles = true;
          SetState(ecsConnected);
          if (!fMetadata.isEmpty()) QueueTitle(fMetadata, false);
          fFetchListenersThread->SignalEvent();
        } else {
          attempt = true;
        }
      }
    }
    if (attempt) {
      try {
        Connect();
      } catch (const std::exception& e) {
        Log(lcError, QString::fromUtf8(e.what()));
      }
    }
    bool waitingForTitles = false;
    {
      const TThreadBracket guard(*this);
      if (!guard.Owns()) return;
      waitingForTitles = fEncoder && !fTakesTitles;
    }
    if (waitingForTitles) {
      CheckTakesTitles();
      wait = std::min(wait, kTitlesPollMilliseconds);
    }
    fConnectThread->WaitForEvent(wait);
  }
}

TCastSettings TBaseShoutcastEncoderConnection::CastSettings() {
  TCastSettings settings;
  settings.Server = GetServerAddress().toLatin1();
  settings.ContentType = GetContentType().toLatin1();
  settings.Password = (fUser.isEmpty() ? fPassword : fUser + u':' + fPassword).toLatin1();
  settings.Name = EncodeText(GetTitle());
  settings.Genre = EncodeText(GetGenre());
  settings.Description = EncodeText(GetDescription());
  settings.URL = EncodeText(GetURL());
  settings.Headers = EncodeText(QStringLiteral("icy-aim:") + GetAIM() + QStringLiteral("\r\nicy-irc:") + GetIRC() +
                                QStringLiteral("\r\nicy-icq:") + GetICQ() + QStringLiteral("\r\n"));
  settings.Bitrate = GetBitrate();
  settings.Public = fPublic;
  return settings;
}

void TBaseShoutcastEncoderConnection::Connect() {
  QString commandLine;
  QString server;
  TCastSettings settings;
  TAudioHandle channel = 0;
  {
    const TThreadBracket guard(*this);
    if (!guard.Owns()) return;
    commandLine = BuildCommandLine();
    server = GetServerAddress();
    settings = CastSettings();
    channel = DownmixChannel();
  }
  Log(lcInfo, FormatText(Translate("Encoder connecting to %s"), {server}));
  TAudioEncodeSetup setup;
  setup.Target = commandLine;
  setup.ReadOutput = true;
  setup.Notify = [this](int iStatus, const QString& iMessage) { EncoderNotify(iStatus, iMessage); };
  TAudioEncodeError error;
  std::unique_ptr<TAudioEncoder> encoder = TAudioEncoder::Start(channel, setup, error);
  if (!encoder) {
    const QString reason = error.Code == 2 ? FormatText(Translate("%s missing?"), {commandLine.section(u' ', 0, 0)})
                                           : error.Text;
    throw Exception(FormatText(Translate("Error starting encoding process \"%s\": %s"), {commandLine, reason}));
  }
  auto cast = std::make_shared<TCastSource>();
  QString castError;
  switch (cast->Connect(settings, castError)) {
    case crConnected:
      break;
    case crFailed:
      throw Exception(FormatText(Translate("Error connecting to streaming server %s: %s"), {server, castError}));
    case crSourceActive:
      throw Exception(FormatText(Translate("Connection dropped by streaming server %s, other source active? (%s)"),
                                 {server, castError}));
  }
  encoder->SetOutput([cast](const char* iData, std::size_t iBytes) { return cast->Send(iData, iBytes); });
  if (!encoder->IsActive())
    throw Exception(FormatText(Translate("Connection dropped by streaming server %s, other source active? (%s)"),
                               {server, EncoderDiedText(encoder->ErrorOutput())}));
  const TThreadBracket guard(*this);
  // Deactivated meanwhile: the stream is not wanted any more.
  if (!guard.Owns() || GetState() != ecsConnecting) return;
  fEncoder = std::move(encoder);
  fCast = cast;
  fCastSettings = settings;
  fStreamStartTicks = Clock().Ticks();
  SetState(ecsConnected);
  fFetchListenersThread->SignalEvent();
  Log(lcInfo, FormatText(Translate("Encoder established connection to %s"), {server}));
}

void TBaseShoutcastEncoderConnection::CheckTakesTitles() {
  TCastSettings settings;
  {
    const TThreadBracket guard(*this);
    if (!guard.Owns()) return;
    settings = fCastSettings;
  }
  const bool takes = TCastSource::TakesTitles(settings);
  const TThreadBracket guard(*this);
  // Only this thread starts streams: one that is still running is the one asked about.
  if (!guard.Owns() || !fEncoder || fTakesTitles) return;
  if (!takes && Clock().Ticks() - fStreamStartTicks < kTitlesUnknownAfterMilliseconds) return;
  fTakesTitles = true;
  // A new stream has no title to clear.
  if (!fMetadata.isEmpty()) QueueTitle(fMetadata, false);
}

void TBaseShoutcastEncoderConnection::FetchListenersThread() {
  while (!fFetchListenersThread->Terminated()) {
    int count = 0;
    std::uint32_t interval = 30000;
    QString server;
    try {
      bool fetch = false;
      TListenersRequest request;
      {
        const TThreadBracket guard(*this);
        if (!guard.Owns()) return;
        fetch = GetState() == ecsConnected && GetCountListeners();
        interval = std::uint32_t(std::max(fFetchListenersInterval, 1)) * 1000;
        server = GetServerAddress();
        if (fetch) request = GetListenersURL();
      }
      if (fetch) {
        QUrl url(request.URL);
        if (!request.User.isEmpty()) {
          url.setUserName(request.User);
          url.setPassword(request.Password);
        }
        TIdHTTPEx client(false, kRequestTimeoutMilliseconds);
        count = ParseListeners(client.GetText(url.toString(QUrl::FullyEncoded)));
      }
    } catch (const std::exception& e) {
      count = 0;
      // The address of a Shoutcast request carries the password in its query.
      QString text = QString::fromUtf8(e.what());
      text.replace(QRegularExpression(QStringLiteral("pass=[^&\\s]*")), QStringLiteral("pass=***"));
      text.replace(QRegularExpression(QStringLiteral("//[^/@\\s]*@")), QStringLiteral("//"));
      Log(lcWarning, FormatText(Translate("Error fetching listener data for %s: %s"), {server, text}));
    }
    {
      const TThreadBracket guard(*this);
      if (!guard.Owns()) return;
      SetListeners(count);
    }
    fFetchListenersThread->WaitForEvent(interval);
  }
}

void TBaseShoutcastEncoderConnection::QueueTitle(const QString& iTitle, bool iDelayed) {
  const Ref<IMessageDispatcher> dispatcher = Instance()->GetMessageDispatcher();
  if (!dispatcher) return;
  const Ref<IBaseMessage> message = MakeRef<TBaseMessage>(kTitleUpdate, QVariantList{iTitle}, GetObjectID());
  if (iDelayed)
    dispatcher->PostMessageDelayed(GetMessageHandle(), std::uint32_t(fTitleUpdateDelay) * 1000, message);
  else
    dispatcher->PostMessage(GetMessageHandle(), message);
}

void TBaseShoutcastEncoderConnection::DoItemStarted(const Ref<IPlaylistItem>& iItem, int) {
  if (!iItem || iItem->GetOptions().Contains(pioNoLogging) || !fIncludeItemTypes.Contains(iItem->GetItemType()))
    return;
  TTemplateInputs inputs;
  inputs.Value = Clock().Now();
  fMetadata = ExpandItemTextTemplate(fLogFormat, Instance(),
                                     TemplateItemListOf(BuildUpcomingItemsPlaylist(Instance(), iItem, fIncludeItemTypes)),
                                     inputs);
  if (fTitleUpdateDelay > 0 || TakesTitles()) QueueTitle(fMetadata, fTitleUpdateDelay > 0);
}

void TBaseShoutcastEncoderConnection::SetStreamTitle(const QString& iTitle, bool iImmediately) {
  TUpdateGuard guard(*this);
  fMetadata = iTitle;
  const bool delayed = !iImmediately && fTitleUpdateDelay > 0;
  if (delayed || TakesTitles()) QueueTitle(iTitle, delayed);
}

void TBaseShoutcastEncoderConnection::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseBassEncEncoderConnection::DoProcessMessage(iMessage);
  if (iMessage->GetMessageType() != kTitleUpdate) return;
  // A title that came before the stream took titles is either the latest, which goes out once it
  // does, or one that the latest replaces.
  if (!TakesTitles()) return;
  fPendingTitle = iMessage->GetData(0).toString();
  fTitlePending = true;
  fTitleThread->SignalEvent();
}

TBaseShoutcastEncoderConnection::TThreadBracket::TThreadBracket(TBaseShoutcastEncoderConnection& iOwner)
    : fOwner(iOwner) {
  // Tries the lock in short real-time steps instead of waiting on it: the check of the mark needs
  // no wake-up from the destroying thread, and a test clock that stands still cannot hold it up.
  while (!(fOwns = fOwner.BeginUpdateWithTimeout(0)) && !fOwner.IsDeleting())
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  if (fOwns && fOwner.IsDeleting()) {
    fOwner.EndUpdate();
    fOwns = false;
  }
}

TBaseShoutcastEncoderConnection::TThreadBracket::~TThreadBracket() {
  if (fOwns) fOwner.EndUpdate();
}

void TBaseShoutcastEncoderConnection::TitleThread() {
  while (!fTitleThread->Terminated()) {
    TCastSettings settings;
    QByteArray title;
    QByteArray charset;
    {
      const TThreadBracket guard(*this);
      if (!guard.Owns()) return;
      if (std::exchange(fTitlePending, false) && TakesTitles()) {
        settings = fCastSettings;
        title = EncodeText(fPendingTitle);
        charset = (fCharset == eccsAuto ? GetDefaultCharset() : fCharset) == eccsUTF8
                      ? QByteArrayLiteral("UTF-8")
                      : QByteArrayLiteral("ISO-8859-1");
      }
    }
    // Without the lock: a stalled server keeps only this thread waiting, and titles queued
    // meanwhile collapse into the latest.
    QString error;
    if (!settings.Server.isEmpty() && !TCastSource::SetTitle(settings, title, charset, kRequestTimeoutMilliseconds, error))
      Log(lcWarning, FormatText(QStringLiteral("Error setting stream title on %s: %s"),
                                {QString::fromLatin1(settings.Server), error}));
    fTitleThread->WaitForEvent(kInfinite);
  }
}
