#pragma once

#include "modules/Encoder/TBaseShoutcastEncoderConnection.h"

// A source of a Shoutcast server; with a stream ID, of that stream of a version 2 server. MP3 or
// a custom command only.
class TShoutcastEncoderConnection final : public TBaseShoutcastEncoderConnection,
                                          public virtual IShoutcastEncoderConnection {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TShoutcastEncoderConnection(const Ref<IInstanceData>& iInstance);
  ~TShoutcastEncoderConnection() override;

  QString GetStreamID() { return ReadLocked(fStreamID); }
  void SetStreamID(const QString& iValue) { SetField(fStreamID, cdECConnectionDetails, iValue); }

  TBassStreamingFormats GetAllowedAudioFormats() override;
  // "host:port,sid", or "host:port" without a stream ID.
  QString GetServerAddress() override;
  TListenersRequest GetListenersURL() override;
  int ParseListeners(const QString& iResponse) override;
  // UTF-8 with a stream ID (version 2), else Latin1.
  TEncoderConnectionCharset GetDefaultCharset() override;

private:
  QString fStreamID;
};
