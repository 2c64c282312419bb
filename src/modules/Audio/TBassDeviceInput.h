#pragma once

#include "modules/Audio/BassTools.h"
#include "modules/Audio/TBassDeviceStream.h"
#include "platform/audio/devices/TAudioFormat.h"

#include <QVariantList>

#include <functional>
#include <memory>

class ILevelInfo;
class TAudioInput;
class TBassRecordCaptureSink;

// The input of a physical device: an endpoint of a back end captured into a capture pipeline
// (TRecordChannelPair): the record channel, a push stream the capture feeds, and the drain that
// reads it dry after every block, so that the client streams of the record devices on it follow
// the live input. When the input stops while open (its device or sound server went away), it logs
// "Error recording from audio device %s: %s" (lcError), reports "STREAMDATA_CONNECTIONLOST" and
// opens the input again every second of the clock into the same record channel, so the client
// streams play on once it is back ("CONNECTION_ESTABLISHED"); each failed attempt is logged as a
// warning and reported again with the milliseconds since the loss.
class TBassDeviceInput : public TBassDeviceStream {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // The input's state messages as its owner sends them to the record devices on it (on the
  // input's queue thread).
  using TStateReport = std::function<void(const QString& iMessageType, const QVariantList& iData)>;

  // iName: the input's display name in the log; iOpenContext: the call an EBassAudio of a failed
  // opening names ("BASS_RecordInit(0)").
  TBassDeviceInput(const Ref<IInstanceData>& iInstance, Ref<IAudioBackend> iBackend, QString iEndpointID,
                   QString iName, QString iOpenContext, TStateReport iReport);
  ~TBassDeviceInput() override;

  // Opens the input, asking for iFormat; the pipeline records what the input delivers (Format).
  // Raises EBassAudio "<open context>: <reason>" when it cannot be opened; nothing stays open then.
  // Returns the record channel. Nothing happens while it is open.
  TAudioHandle Open(const TAudioFormat& iFormat);
  // Stops the input and frees the pipeline.
  void Close();
  // Counted uses for an input of its own: the first opens it (Open), the last closes it. A release
  // without a use is an "Assertion failure". (Not named Acquire/Release: Release is the reference
  // count's.)
  TAudioHandle AcquireInput(const TAudioFormat& iFormat);
  void ReleaseInput();

  TAudioHandle RecordChannel() { return ReadLocked(fChannelPair.RecordChannel); }
  // What the input delivers while it is open.
  TAudioFormat Format() { return ReadLocked(fFormat); }
  // The meter of the record channel while the input is open (made at the first request); none
  // while it is closed.
  Ref<ILevelInfo> LevelInfo();

protected:
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void DeviceGone(TAudioHandle iChannel) override;

private:
  // Starts the back end's input into the pipeline (made for the format it delivers when it first
  // opens); EBassAudio with the open context on failure.
  void StartInput();
  TRecordChannelPair PreparePipeline(const TAudioFormat& iFormat);
  void TryReopen();

  const QString fOpenContext;
  const TStateReport fReport;
  TAudioFormat fWantedFormat;
  TAudioFormat fFormat;
  int fUseCount = 0;
  TRecordChannelPair fChannelPair;
  std::unique_ptr<TAudioInput> fInput;
  Ref<TBassRecordCaptureSink> fSink;
  Ref<ILevelInfo> fLevelInfo;
  bool fLost = false;
  std::int64_t fLostTicks = 0;
};
