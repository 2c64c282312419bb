/*
 * Plays an HTTP stream by joining a download thread to a decoding channel through a bounded
 * buffer. Open starts the thread, waits until enough bytes are there and then creates the channel,
 * whose read and seek callbacks work on the buffer. On the thread, Run follows playlists from one
 * request to the next, and Transfer sorts each response into playlist text, metadata or audio. The
 * caller and the channel share ownership of the stream; the thread does not, and the destructor
 * stops it. The metadata and the error text cross threads under fLock, the abort request through
 * an atomic flag.
 */
#include "modules/Audio/TBassNetworkStream.h"

#include "modules/Audio/BassErrors.h"
#include "modules/Audio/EBassAudio.h"
#include "modules/Audio/NetworkStreamPlaylists.h"
#include "modules/Audio/TIcyStreamParser.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/ProgramVersion.h"
#include "Classes/Base/TSimpleThread.h"
#include "Classes/Base/Translate.h"
#include "Classes/Net/ENetError.h"
#include "Classes/Net/NetTools.h"
#include "Classes/Net/TCurlTransfer.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/TAudioLastError.h"

#include <QUrl>

namespace {

// Keeps the stream alive for the channel that reads it, until the channel closes.
using TStreamHolder = std::shared_ptr<TBassNetworkStream>;

// Guards gSettings, which is copied in and out whole, so a reader gets one consistent set.
std::mutex gSettingsLock;
TNetworkStreamSettings gSettings;

// libcurl's progress callback: a result other than 0 makes it abort the transfer. iAborted is the
// stream's fAborted.
int CurlAbortCheck(void* iAborted, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(iAborted)->load(std::memory_order_acquire) ? 1 : 0;
}

// A connection timeout of 0 or less would wait for ever with nothing on air: the default then.
std::uint32_t ConnectionTimeout(const TNetworkStreamSettings& iSettings) {
  return std::uint32_t(iSettings.ConnectionTimeout > 0 ? iSettings.ConnectionTimeout
                                                       : TNetworkStreamSettings().ConnectionTimeout);
}

// The URL without user and password, for thread names and messages.
QString PublicURL(const QString& iURL) {
  return QUrl(iURL).toString(QUrl::RemoveUserInfo);
}

}  // namespace

qsizetype TNetworkStreamSettings::BufferBytes() const {
  // The decoder's probe history and as much again at least; at most ten minutes.
  const qsizetype milliseconds = std::clamp(BufferMilliseconds, 0, 600000);
  // At 40 bytes per millisecond the default 5000 ms give 200000 bytes. A setting of 1000 ms gives
  // only 40000 and is raised to 131072, twice the probe history.
  return std::max(milliseconds * kBytesPerMillisecond, 2 * TBassNetworkStream::kProbeHistoryBytes);
}

qsizetype TNetworkStreamSettings::PreBufferBytes() const {
  // At least one byte, and never more than the download may put in before the decoder reads.
  const qsizetype bytes = BufferBytes() * std::clamp(PreBufferPercent, 0, 100) / 100;
  // With the defaults, 8 % of 200000 is 16000 bytes; 100 % is cut to 200000 - 65536 = 134464. The
  // upper bound stays above the lower one because BufferBytes is at least twice the history.
  return std::clamp<qsizetype>(bytes, 1, BufferBytes() - TBassNetworkStream::kProbeHistoryBytes);
}

// Takes effect for streams opened afterwards; an open stream keeps the copy it was built with.
void TBassNetworkStream::SetSettings(const TNetworkStreamSettings& iSettings) {
  std::lock_guard lock(gSettingsLock);
  gSettings = iSettings;
}

TNetworkStreamSettings TBassNetworkStream::Settings() {
  std::lock_guard lock(gSettingsLock);
  return gSettings;
}

QByteArray TBassNetworkStream::UserAgent() {
  const TProgramVersion version = GetProgramVersion();
  return "Trevalon/" + QByteArray::number(version.Major) + '.' + QByteArray::number(version.Minor) + '.' +
         QByteArray::number(version.Release);
}

TBassNetworkStream::TBassNetworkStream(const QString& iURL, TMetaHandler iMeta, const TNetworkStreamSettings& iSettings)
    : fURL(iURL),
      fOnMeta(std::move(iMeta)),
      fSettings(iSettings),
      fBuffer(iSettings.BufferBytes(), kProbeHistoryBytes) {}

// The thread works on a plain pointer to this object, so it must have ended before the members go.
// Abort comes first because a live stream might otherwise never let WaitFor return.
TBassNetworkStream::~TBassNetworkStream() {
  Abort();
  if (fThread) fThread->WaitFor();
}

TAudioHandle TBassNetworkStream::Open(const QString& iURL, TMetaHandler iMeta,
                                      std::shared_ptr<TBassNetworkStream>& oStream) {
  const QString scheme = QUrl(iURL).scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
    throw EBassAudio(FormatText(QStringLiteral("BASS_StreamCreateURL: %s"), {BassErrorToText(aeFileOpen)}));
  const TNetworkStreamSettings settings = Settings();
  // The constructor is private, so std::make_shared could not call it.
  std::shared_ptr<TBassNetworkStream> stream(new TBassNetworkStream(iURL, std::move(iMeta), settings));
  // The thread gets no share in the ownership: with one, the running download would keep the
  // stream alive and the destructor that stops it would not be reached.
  stream->fThread = std::make_unique<TSimpleThread>(
      false, FormatText(QStringLiteral("NetworkStream %s"), {PublicURL(iURL)}), [stream = stream.get()] { stream->Run(); });
  // A stream that trickles never fills its pre-buffer: it fails like one that cannot be reached,
  // so that automation goes on. One that ends before (a short file) plays what it sent.
  const bool arrived = stream->fBuffer.WaitForBytes(settings.PreBufferBytes(), ConnectionTimeout(settings));
  if (!arrived && !stream->fBuffer.Ended()) {
    stream->Abort();
    throw EBassAudio(FormatText(QStringLiteral("BASS_StreamCreateURL: %s"), {BassErrorToText(aeTimeout)}));
  }
  // The download ended without any audio: its own error is reported, or aeFileForm if it left
  // none. With a pre-buffer of 16000 bytes, a file of 9000 passes this test and is opened.
  if (!arrived && stream->fBuffer.Written() == 0) {
    const QString error = stream->Error();
    throw EBassAudio(FormatText(QStringLiteral("BASS_StreamCreateURL: %s"),
                                {error.isEmpty() ? BassErrorToText(aeFileForm) : error}));
  }
  // A second reference on the heap, owned by the channel and deleted in CloseProc.
  auto* holder = new TStreamHolder(stream);
  static const TAudioFileProcs kProcs{&CloseProc, &LengthProc, &ReadProc, &SeekProc};
  const TAudioHandle channel =
      AudioStreamCreateFileUserNamed(afsBuffer, asfDecode | asfFloat, kProcs, holder, URLForLog(iURL));
  if (channel == 0) {
    // Fetched right after the failed call, before another audio call can replace it.
    const TAudioError code = AudioErrorGetCode();
    // The channel closed the holder when it could not open.
    const QString error = stream->Error();
    throw EBassAudio(FormatText(QStringLiteral("BASS_StreamCreateURL: %s"),
                                {error.isEmpty() ? BassErrorToText(code) : error}));
  }
  // Set on success only; when Open throws, the caller's pointer is unchanged.
  oStream = std::move(stream);
  return channel;
}

// The flag stops the transfer at libcurl's next progress call, and the closed buffer makes the
// sink's write fail. Must bear repeated calls: after a timeout Open calls it, and the destructor
// calls it again.
void TBassNetworkStream::Abort() {
  fAborted.store(true, std::memory_order_release);
  fBuffer.Close();
}

void TBassNetworkStream::Run() {
  try {
    QString url = fURL;
    for (int hop = 0;; ++hop) {
      // Null after the transfer means that no playlist came, which ends the loop. The test is
      // isNull, since a playlist without content is empty but not null.
      QByteArray playlist;
      Transfer(url, playlist);
      if (playlist.isNull()) break;
      const QString next = FirstPlaylistURL(playlist);
      if (next.isEmpty()) throw ENetError(Translate("The playlist names no stream"));
      // hop counts from 0, so with a limit of 3 the third request (hop 2) may still deliver audio,
      // but a playlist there throws.
      if (hop + 1 >= kMaxPlaylistHops) throw ENetError(Translate("Too many nested playlists"));
      url = next;
    }
  } catch (const Exception& e) {
    std::lock_guard lock(fLock);
    fError = e.Message();
  } catch (const std::exception& e) {
    std::lock_guard lock(fLock);
    fError = QString::fromUtf8(e.what());
  }
  // Reached after success and failure alike, and only once fError is set: Open asks for the error
  // when it sees the buffer ended, and would miss the reason if this came earlier.
  fBuffer.Finish();
}

void TBassNetworkStream::Transfer(const QString& iURL, QByteArray& oPlaylist) {
  TCurlTransfer transfer;
  transfer.SetOption(CURLOPT_URL, iURL.toUtf8());
  transfer.SetOption(CURLOPT_FOLLOWLOCATION, 1L);
  transfer.SetOption(CURLOPT_MAXREDIRS, 5L);
  // Holds redirects to the same two schemes that Open accepts for the first URL; the addresses in
  // a playlist are limited here too.
  transfer.SetOption(CURLOPT_PROTOCOLS_STR, QByteArray("http,https"));
  transfer.SetOption(CURLOPT_REDIR_PROTOCOLS_STR, QByteArray("http,https"));
  // A status of 400 or above fails the transfer, so that an error page does not reach the decoder
  // as audio.
  transfer.SetOption(CURLOPT_FAILONERROR, 1L);
  transfer.SetOption(CURLOPT_CONNECTTIMEOUT_MS, long(ConnectionTimeout(fSettings)));
  // A server that keeps the connection but sends nothing ends it like a dropped one (measured by
  // libcurl on the wall clock: the stream's own pace, not the program's time).
  if (fSettings.ReadTimeout > 0) {
    transfer.SetOption(CURLOPT_LOW_SPEED_LIMIT, 1L);
    // libcurl takes whole seconds, so the value is rounded up: 1500 ms become 2 s. Rounded down,
    // 500 ms would become 0, which switches the check off.
    transfer.SetOption(CURLOPT_LOW_SPEED_TIME, long((fSettings.ReadTimeout + 999) / 1000));
  }
  // Shoutcast servers answer "ICY 200 OK".
  transfer.SetOption(CURLOPT_HTTP200ALIASES, QList<QByteArray>{"ICY 200 OK"});
  // Asks the server to mix metadata blocks into the audio; its icy-metaint answer tells how many
  // audio bytes lie between them.
  transfer.SetOption(CURLOPT_HTTPHEADER, QList<QByteArray>{"Icy-MetaData: 1"});
  transfer.SetOption(CURLOPT_USERAGENT, UserAgent());
  curl_easy_setopt(transfer.Handle(), CURLOPT_XFERINFOFUNCTION, &CurlAbortCheck);
  curl_easy_setopt(transfer.Handle(), CURLOPT_XFERINFODATA, &fAborted);
  // libcurl calls the progress function only with this option at 0; without it an abort would not
  // be noticed while no data arrives.
  transfer.SetOption(CURLOPT_NOPROGRESS, 0L);

  qsizetype headerBytes = 0;
  QByteArray contentType;
  int interval = 0;
  transfer.SetHeaderSink([&](const QByteArray& iLine) {
    // Not reset at a new status line, so the limit covers the headers of all redirects in this
    // request together.
    headerBytes += iLine.size();
    if (headerBytes > kMaxHeaderBytes) throw ENetError(Translate("The response headers are too large"));
    // A new response (after a redirect) starts with its status line.
    if (iLine.startsWith("HTTP/") || iLine.startsWith("ICY ")) {
      contentType.clear();
      interval = 0;
      return;
    }
    const qsizetype colon = iLine.indexOf(':');
    // Skips lines without a field name, such as the blank one that closes the headers.
    if (colon <= 0) return;
    const QByteArray name = iLine.left(colon).trimmed().toLower();
    const QByteArray value = iLine.mid(colon + 1).trimmed();
    if (name == "content-type") {
      contentType = value;
    } else if (name == "icy-metaint") {
      bool ok = false;
      interval = value.toInt(&ok);
      if (!ok || interval < 0 || interval > TIcyStreamParser::kMaxInterval)
        throw ENetError(Translate("Invalid ICY metadata interval"));
    }
  });
  std::unique_ptr<TIcyStreamParser> parser;
  bool isPlaylist = false;
  transfer.SetSink([&](const char* iData, qsizetype iSize) {
    // Decided once, at the first body bytes, when the headers of the final response have set
    // contentType and interval; later chunks keep to the choice.
    if (!parser && !isPlaylist) {
      isPlaylist = IsNetworkPlaylist(iURL, contentType);
      // Empty but not null, the mark by which Run recognises a playlist.
      if (isPlaylist) oPlaylist = QByteArray("");
      else
        parser = std::make_unique<TIcyStreamParser>(
            interval,
            [this](const char* iAudio, qsizetype iAudioSize) {
              if (!fBuffer.Write(iAudio, iAudioSize)) throw ENetAborted(Translate("Aborted"));
            },
            [this](const QByteArray& iMeta) { SetMeta(iMeta); });
    }
    if (isPlaylist) {
      // Checked before appending, so the collected text never exceeds the limit.
      if (oPlaylist.size() + iSize > kMaxNetworkPlaylistBytes) throw ENetError(Translate("The playlist is too large"));
      oPlaylist.append(iData, iSize);
      return;
    }
    parser->Feed(iData, iSize);
  });
  transfer.Perform();
}

void TBassNetworkStream::SetMeta(const QByteArray& iMeta) {
  {
    std::lock_guard lock(fLock);
    fMeta = iMeta;
  }
  // Called with fLock released, so the handler may call Meta, and after the store, so it finds the
  // new block there.
  if (fOnMeta) fOnMeta(iMeta);
}

QByteArray TBassNetworkStream::Meta() const {
  std::lock_guard lock(fLock);
  return fMeta;
}

QString TBassNetworkStream::Error() const {
  std::lock_guard lock(fLock);
  return fError;
}

// Reports 0 as the length, whatever the server sends.
std::uint64_t TBassNetworkStream::LengthProc(void*) {
  return 0;
}

// The cap of 1 << 30 bytes keeps the length positive even in a 32-bit qsizetype. A larger request
// gets a shorter read.
std::uint32_t TBassNetworkStream::ReadProc(void* oBuffer, std::uint32_t iLength, void* iUser) {
  const TStreamHolder& stream = *static_cast<TStreamHolder*>(iUser);
  return static_cast<std::uint32_t>(
      stream->fBuffer.Read(static_cast<char*>(oBuffer), static_cast<qsizetype>(std::min<std::uint32_t>(iLength, 1u << 30))));
}

// Moves within the buffer only and sends no new request, so the way back is limited to the history
// kept behind the reader.
bool TBassNetworkStream::SeekProc(std::uint64_t iOffset, void* iUser) {
  return (*static_cast<TStreamHolder*>(iUser))->fBuffer.Seek(static_cast<std::int64_t>(iOffset));
}

// Drops the channel's reference. If it is the last one, the stream's destructor runs here and
// waits for the download thread.
void TBassNetworkStream::CloseProc(void* iUser) {
  delete static_cast<TStreamHolder*>(iUser);
}
