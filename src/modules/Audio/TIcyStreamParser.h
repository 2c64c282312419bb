#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Splits the body of an ICY (Icecast/Shoutcast) response into audio bytes and metadata: after
// every interval of audio bytes comes one length byte (times 16) and that many bytes of metadata
// ("StreamTitle='...';", padded with zero bytes). A metadata block is therefore at most 4080 bytes.
class TIcyStreamParser {
public:
  using TAudioSink = std::function<void(const char* iData, qsizetype iSize)>;
  using TMetaSink = std::function<void(const QByteArray& iMeta)>;

  // The largest interval taken from a server; a larger (or negative) one is no ICY stream.
  static constexpr int kMaxInterval = 1 << 20;

  // iInterval 0: the body is audio only.
  TIcyStreamParser(int iInterval, TAudioSink iAudio, TMetaSink iMeta);

  // The next bytes of the body; empty metadata blocks are not reported, zero padding is cut.
  void Feed(const char* iData, qsizetype iSize);

private:
  const int fInterval;
  TAudioSink fAudio;
  TMetaSink fMeta;
  qsizetype fAudioLeft;
  // Bytes of the metadata block still to come; -1 while the length byte is next.
  qsizetype fMetaLeft = 0;
  bool fInMeta = false;
  QByteArray fBlock;
};

// The title of a metadata block ("StreamTitle='...';"), read as UTF-8 or, when it is none, as
// Latin-1 (older servers); false when the block has none.
bool IcyStreamTitle(const QByteArray& iMeta, QString& oTitle);
