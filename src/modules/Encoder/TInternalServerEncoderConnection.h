#pragma once

#include "modules/Encoder/ILocalEncoderConnections.h"
#include "modules/Encoder/TBaseBassEncEncoderConnection.h"

#include <memory>

class TAudioEncoder;
class TStreamServer;

// The built-in stream server: the encoder's programme, compressed by the command-line encoder,
// served over HTTP on "Port" of the address "Hostname" names (every interface when empty). A start
// that fails (the settings, the encoder, the port) leaves the connection in ecsError until it is
// deactivated; no listeners are counted, no titles sent.
class TInternalServerEncoderConnection final : public TBaseBassEncEncoderConnection,
                                               public virtual IInternalServerEncoderConnection {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TInternalServerEncoderConnection(const Ref<IInstanceData>& iInstance);
  ~TInternalServerEncoderConnection() override;

protected:
  void StartConnection() override;
  void StopConnection() override;

private:
  std::unique_ptr<TAudioEncoder> fEncoder;
  std::shared_ptr<TStreamServer> fServer;
};
