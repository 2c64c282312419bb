#pragma once

#include "modules/Audio/TBassCallbackInfo.h"
#include "Classes/Objects/TUpdateObject.h"
#include "platform/audio/devices/IAudioBackend.h"

#include <memory>

// What the outputs and inputs of the physical devices share: a channel (the mixer an output plays,
// the record channel an input fills) on an endpoint of a back end, and the device going away while
// it runs, which the channel's astDevFail sync reports on the stream's own queue (DeviceGone).
class TBassDeviceStream : public TUpdateObject {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // iName: the physical device's name, in the log and in the names of the threads.
  TBassDeviceStream(const Ref<IInstanceData>& iInstance, Ref<IAudioBackend> iBackend, QString iEndpointID,
                    QString iName);
  ~TBassDeviceStream() override;

  const QString& Name() const { return fName; }

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  // Reports a device that goes away on iChannel from now on; its syncs go when it is freed.
  void WatchDevice(TAudioHandle iChannel);
  // The device of the channel went away (under the update lock); iChannel is the one watched.
  virtual void DeviceGone(TAudioHandle iChannel) = 0;
  // Opens with iOpen, turning a failure of the back end into EBassAudio "<iContext>: <reason>".
  template <class TOpen>
  void OpenDevice(const QString& iContext, TOpen&& iOpen);

  const Ref<IAudioBackend> fBackend;
  const QString fEndpointID;

private:
  [[noreturn]] static void RaiseDeviceError(const QString& iContext, const QString& iReason);

  const QString fName;
  std::unique_ptr<TBassCallbackInfo> fCallbackInfo;
};

template <class TOpen>
void TBassDeviceStream::OpenDevice(const QString& iContext, TOpen&& iOpen) {
  try {
    iOpen();
  } catch (const Exception& error) {
    RaiseDeviceError(iContext, error.Message());
  }
}
