#pragma once

#include "modules/Audio/IBassMixer.h"
#include "modules/Audio/IBassStreamData.h"
#include "modules/Audio/TBassCallbackInfo.h"
#include "Classes/Objects/TUpdateObject.h"

#include <memory>
#include <vector>

class TBassNetworkStream;

// The stream data of one URL: one download decoded into one channel, which every client stream
// (a small mixer fed by a splitter of it) and the no-audio mixer (which keeps the download going
// while nobody listens) read. It follows the stream's title, reports a lost connection and
// reconnects once a second, on a thread of its own, until it succeeds; the client streams stay
// and play again. One object per URL in the process (GetHTTPStreamData).
class TBassHTTPStreamData : public TUpdateObject, public virtual IBassHTTPStreamData {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // Connects; EBassAudio "BASS_StreamCreateURL: %s" when the stream cannot be opened.
  TBassHTTPStreamData(const Ref<IInstanceData>& iInstance, const QString& iURL);
  ~TBassHTTPStreamData() override;

  QString GetDescription() override { return fURL; }
  QString GetURL() override { return fURL; }
  TAudioHandle GetClientStream(std::uint32_t iFlags) override;
  void FreeClientStream(TAudioHandle iHandle) override;
  bool HasDynamicTitle() override { return true; }
  // The error while the stream is down, else the stream's title.
  QString GetDynamicTitle() override;

  // The connection's buffer (for measurements); null while disconnected.
  std::shared_ptr<const TBassNetworkStream> Stream();

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  void OpenDownload();
  // Reads the format, places the end sync, takes the title and feeds every client stream and the
  // no-audio mixer a splitter of the download.
  void Connect();
  // Frees the splitters and the download.
  void Disconnect();
  void FeedClient(TAudioHandle iClient);
  void UpdateTitle(const QByteArray& iMeta);
  void ConnectionLost();
  void TryReconnect();

  const QString fURL;
  Ref<IBassMixer> fNoAudioMixer;
  TAudioHandle fDownloadChannel = 0;
  std::shared_ptr<TBassNetworkStream> fStream;
  int fReconnectInterval = 1000;
  QString fSongTitle;
  QString fErrorMessage;
  std::vector<TAudioHandle> fClientStreams;
  std::vector<TAudioHandle> fSplitters;
  TAudioChannelInfo fChannelInfo;
  std::int64_t fDisconnectTime = 0;
  // Shared with the download's metadata handler, which may outlive a connection.
  const std::shared_ptr<TBassCallbackInfo> fCallbackInfo;
};

// The stream data of iURL: the live object of that exact URL (compared case-sensitively), else a
// new one, decided under one lock so that two players asking at once share a download.
Ref<IBassHTTPStreamData> GetHTTPStreamData(const Ref<IInstanceData>& iInstance, const QString& iURL);
