#pragma once

#include "platform/audio/AudioTypes.h"
#include "platform/audio/TAudioSpinLock.h"

#include "Classes/Base/TInterfacedObject.h"

#include <cstdint>
#include <mutex>

// One stage of a channel's DSP/FX chain: a user DSP callback or a built-in effect. Stages run in
// place on interleaved float frames, highest priority first, on the thread that decodes the channel.
class TAudioDSP : public TInterfacedObject {
public:
  TAudioHandle Handle = 0;
  TAudioHandle Channel = 0;
  int Priority = 0;

  // Processes iFrames frames whose first frame is frame iPosition of the channel. [audio thread]
  virtual void Process(float* ioFrames, int iFrames, int iChannels, std::int64_t iPosition, int iRate) = 0;
  // The channel's position jumped: forget history (delay lines, envelopes followers).
  virtual void Reset() {}
  // Copies the effect's parameter record in or out; user DSPs have none (aeIllType).
  virtual bool SetParameters(const void* iParameters);
  virtual bool GetParameters(void* oParameters);
};

// A DSP stage that calls a user callback.
class TAudioUserDSP final : public TAudioDSP {
public:
  TAudioUserDSP(TAudioDSPProc iProc, void* iUser) : fProc(iProc), fUser(iUser) {}
  void Process(float* ioFrames, int iFrames, int iChannels, std::int64_t iPosition, int iRate) override;

private:
  TAudioDSPProc fProc;
  void* fUser;
};

// Base of the built-in effects: holds the parameter record, exchanged with control threads under a
// spin lock; the audio side takes a copy per block.
template <class TParams>
class TAudioParamEffect : public TAudioDSP {
public:
  bool SetParameters(const void* iParameters) override {
    const TParams& parameters = *static_cast<const TParams*>(iParameters);
    if (!Accept(parameters)) return false;
    std::lock_guard guard(fParamLock);
    fParams = parameters;
    fChanged = true;
    return true;
  }
  bool GetParameters(void* oParameters) override {
    std::lock_guard guard(fParamLock);
    *static_cast<TParams*>(oParameters) = fParams;
    return true;
  }

protected:
  // Validates (and may prepare for) new parameters on the control thread; false with the error set.
  virtual bool Accept(const TParams&) { return true; }
  // The current parameters, and whether they changed since the last call. [audio thread]
  TParams Snapshot(bool& oChanged) {
    std::lock_guard guard(fParamLock);
    oChanged = fChanged;
    fChanged = false;
    return fParams;
  }

private:
  TAudioSpinLock fParamLock;
  TParams fParams{};
  bool fChanged = true;
};

// Whether effect channel selector iSelector covers channel iChannel (0-based).
inline bool AudioFXCoversChannel(int iSelector, int iChannel) {
  return iSelector == kAudioFXAllChannels || (iChannel < 31 && (iSelector & (1 << iChannel)) != 0);
}
