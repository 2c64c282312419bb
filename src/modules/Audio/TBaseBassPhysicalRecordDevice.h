#pragma once

#include "modules/Audio/BassTools.h"
#include "modules/Audio/IBassRecordDevice.h"
#include "modules/Audio/TBassCallbackInfo.h"
#include "Classes/Objects/TUpdateObject.h"
#include "platform/audio/devices/IAudioBackend.h"

#include <memory>

class TAudioInput;
class TBassRecordCaptureSink;

// A physical input: one input of a back end (an ALSA capture PCM, a PulseAudio source, JACK
// capture ports, the no-audio input) and the capture pipeline it feeds (TRecordChannelPair).
// It opens with its first use and closes with its last. When the input stops while open (its
// device or sound server went away), it logs "Error recording from audio device %s: %s", tells its
// observers (the record devices on it) and tries to open the input again every second of the
// clock into the same record channel, so the client streams play on once it is back.
class TBaseBassPhysicalRecordDevice : public TUpdateObject, public virtual IRecordDeviceAccess {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  ~TBaseBassPhysicalRecordDevice() override;

  // "Assertion failure" for another sub-device than the input's.
  TAudioHandle AcquireRecordDevice(int iSubDevice) override;
  void ReleaseRecordDevice(int iSubDevice) override;
  Ref<ILevelInfo> GetRecordLevelInfo(int iSubDevice) override;

  // What the input is called in the system log.
  QString GetDisplayName() const { return fDisplayName; }

protected:
  TBaseBassPhysicalRecordDevice(const Ref<IInstanceData>& iInstance, const Ref<IAudioBackend>& iBackend,
                                int iSubDevice, const QString& iDisplayName);

  // The back end's endpoint to open and the format asked of it (the capture takes what the
  // input delivers), read each time the input opens.
  virtual QString GetEndpointID() = 0;
  virtual TAudioFormat GetWantedFormat() = 0;
  // The name of the call that failed, in EBassAudio texts of failed openings ("BASS_RecordInit(0)").
  virtual QString GetOpenContext() = 0;
  // The input delivers another format than it was asked for; it records in that format.
  virtual void FormatDiffers(const TAudioFormat& iWanted, const TAudioFormat& iDelivered);

  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  void CheckSubDevice(int iSubDevice) const;
  // Opens the back end's input into the pipeline; EBassAudio with the open context on failure.
  void StartInput();
  // The pipeline for the format the input delivers, made when the input first opens (called by
  // the capture sink inside StartInput).
  TRecordChannelPair PreparePipeline(const TAudioFormat& iFormat);
  void Close();
  void InputLost();
  void TryReopen();

  const Ref<IAudioBackend> fBackend;
  const int fSubDevice;
  const QString fDisplayName;
  int fUseCount = 0;
  TRecordChannelPair fChannelPair;
  std::unique_ptr<TAudioInput> fInput;
  Ref<TBassRecordCaptureSink> fSink;
  Ref<ILevelInfo> fLevelInfo;
  bool fLost = false;
  std::int64_t fLostTicks = 0;
  // Where the record channel's sync posts a lost input; shared with it, as it may fire late.
  const std::shared_ptr<TBassCallbackInfo> fCallbackInfo;
};
