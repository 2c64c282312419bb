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

// One connection to a network stream (HTTP or HTTPS, peers verified): a thread ("NetworkStream
// %s") downloads it, following redirects and a playlist (.pls, .m3u) behind the URL, splits off
// its ICY metadata and puts the audio bytes into a bounded buffer, which a decoding channel of the
// audio layer reads. Everything read from the network is bounded: headers, playlists, metadata
// blocks and the buffer.
class TBassNetworkStream : public std::enable_shared_from_this<TBassNetworkStream> {
public:
  // Bytes held between the download and the decoder, and how many must have arrived before the
  // decoder opens (its format probe reads them).
  static constexpr qsizetype kBufferBytes = 256 * 1024;
  static constexpr qsizetype kPrebufferBytes = 16 * 1024;
  static constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
  static constexpr int kMaxPlaylistHops = 3;

  // A new metadata block (ICY "StreamTitle='...';" text), on the download thread.
  using TMetaHandler = std::function<void(const QByteArray& iMeta)>;

  ~TBassNetworkStream();

  // Connects and waits for the prebuffer, then opens a decoding channel (asfDecode, read ahead) over
  // the stream. EBassAudio "BASS_StreamCreateURL: %s" when the stream cannot be reached or decoded.
  // The channel ends when the server ends the stream or the connection breaks.
  static TAudioHandle Open(const QString& iURL, TMetaHandler iMeta, std::shared_ptr<TBassNetworkStream>& oStream);

  // Ends the download and the channel's reads (before the channel is freed).
  void Abort();
  QByteArray Meta() const;
  const TNetworkStreamBuffer& Buffer() const { return fBuffer; }

private:
  TBassNetworkStream(const QString& iURL, TMetaHandler iMeta);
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
  TNetworkStreamBuffer fBuffer;
  std::atomic<bool> fAborted{false};
  mutable std::mutex fLock;
  QByteArray fMeta;
  QString fError;
  std::unique_ptr<TSimpleThread> fThread;
};
