#pragma once

#include "modules/Audio/TNetworkStreamBuffer.h"
#include "platform/audio/AudioTypes.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class TSimpleThread;

// How network streams connect and buffer, for every stream the process opens (the audio engine
// sets it from its configuration at start). A buffer in milliseconds is held as the bytes of that
// much audio at 320 kbit/s, the highest common stream rate, so no stream holds less.
struct TNetworkStreamSettings {
  static constexpr qsizetype kBytesPerMillisecond = 320000 / 8 / 1000;

  // "NetworkBuffer": the audio held between the download and the decoder.
  int BufferMilliseconds = 5000;
  // "NetworkPreBuffer": the part of the buffer that must have arrived before a stream opens.
  int PreBufferPercent = 8;
  // "NetworkConnectionTimeout": for connecting, and for the pre-buffer to arrive after it; a stream
  // that has not delivered its pre-buffer by then fails to open.
  int ConnectionTimeout = 10000;
  // "NetworkReadTimeout": a connection over which nothing arrived for this long ends (0: never).
  int ReadTimeout = 15000;

  qsizetype BufferBytes() const;
  qsizetype PreBufferBytes() const;
};

// One connection to a network stream (HTTP or HTTPS, peers verified): a thread ("NetworkStream
// %s") downloads it, following redirects and a playlist (.pls, .m3u) behind the URL, splits off
// its ICY metadata and puts the audio bytes into a bounded buffer, which a decoding channel of the
// audio layer reads. Everything read from the network is bounded: headers, playlists, metadata
// blocks and the buffer.
class TBassNetworkStream : public std::enable_shared_from_this<TBassNetworkStream> {
public:
  // Bytes a stream keeps behind its reader, for the decoder's format probe to read again.
  static constexpr qsizetype kProbeHistoryBytes = 64 * 1024;
  static constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
  static constexpr int kMaxPlaylistHops = 3;

  // A new metadata block (ICY "StreamTitle='...';" text), on the download thread.
  using TMetaHandler = std::function<void(const QByteArray& iMeta)>;

  ~TBassNetworkStream();

  static void SetSettings(const TNetworkStreamSettings& iSettings);
  static TNetworkStreamSettings Settings();
  // "Trevalon/" and the program's version (major.minor.release).
  static QByteArray UserAgent();

  // Connects and waits for the prebuffer (at most the connection timeout), then opens a decoding channel (asfDecode, read ahead) over
  // the stream. EBassAudio "BASS_StreamCreateURL: %s" when the stream cannot be reached or decoded.
  // The channel ends when the server ends the stream or the connection breaks.
  static TAudioHandle Open(const QString& iURL, TMetaHandler iMeta, std::shared_ptr<TBassNetworkStream>& oStream);

  // Ends the download and the channel's reads (before the channel is freed).
  void Abort();
  QByteArray Meta() const;
  const TNetworkStreamBuffer& Buffer() const { return fBuffer; }

private:
  TBassNetworkStream(const QString& iURL, TMetaHandler iMeta, const TNetworkStreamSettings& iSettings);
  void Run();
  // One request; a playlist's body goes to oPlaylist, a stream's into the buffer.
  void Transfer(const QString& iURL, QByteArray& oPlaylist);
  void SetMeta(const QByteArray& iMeta);
  QString Error() const;

  static std::uint64_t LengthProc(void* iUser);
  static std::uint32_t ReadProc(void* oBuffer, std::uint32_t iLength, void* iUser);
  static bool SeekProc(std::uint64_t iOffset, void* iUser);
  static void CloseProc(void* iUser);

  const QString fURL;
  TMetaHandler fOnMeta;
  const TNetworkStreamSettings fSettings;
  TNetworkStreamBuffer fBuffer;
  std::atomic<bool> fAborted{false};
  mutable std::mutex fLock;
  QByteArray fMeta;
  QString fError;
  std::unique_ptr<TSimpleThread> fThread;
};
