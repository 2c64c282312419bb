#pragma once

#include "modules/REST/TBaseRESTPlugin.h"

class IBassStreamingEncoder;
class IEncoderConnection;
class IPersistentObject;

// The encoder's state for HTTP clients (class ID "Encoder", the permission of the REST user
// store): the summary, the connected state, listeners and silence, a stream title for all
// connections, and each connection's name, switch, state and listeners by its index from 0. In an
// instance without audio, which has no encoder, every endpoint answers 503 "Encoder not available".
class TEncoderRESTPlugin : public TBaseRESTPlugin {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // "Module not found" without the encoder module.
  explicit TEncoderRESTPlugin(const Ref<IInstanceData>& iInstance);

private:
  // The encoder, or the 503 answer.
  IBassStreamingEncoder& Encoder() const;
  // The connection of the path's index; the list's index error beyond it.
  Ref<IEncoderConnection> Connection(const Ref<IStrings>& iMatch) const;
  // "Name", "Enabled", "Connected", "Listeners", read under the connection's lock.
  static Ref<IPersistentObject> ConnectionObject(const Ref<IEncoderConnection>& iConnection);

  Ref<IBassStreamingEncoder> fEncoder;
};
