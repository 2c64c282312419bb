#pragma once

#include "modules/Encoder/TBaseShoutcastEncoderConnection.h"

// A source of an Icecast server on a mount; listeners from the server's "listclients" request.
class TIcecastEncoderConnection final : public TBaseShoutcastEncoderConnection,
                                        public virtual IIcecastEncoderConnection {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TIcecastEncoderConnection(const Ref<IInstanceData>& iInstance);
  ~TIcecastEncoderConnection() override;

  QString GetMount() { return ReadLocked(fMount); }
  void SetMount(const QString& iValue) { SetField(fMount, cdECConnectionDetails, iValue); }

  TBassStreamingFormats GetAllowedAudioFormats() override;
  // "host:port/mount" (the mount with a leading "/"; an empty mount is "/").
  QString GetServerAddress() override;
  TListenersRequest GetListenersURL() override;
  int ParseListeners(const QString& iResponse) override;
  // UTF-8 for Ogg Vorbis and Opus, else Latin1.
  TEncoderConnectionCharset GetDefaultCharset() override;

private:
  QString MountPath();

  QString fMount;
};
