#pragma once

#include "modules/Audio/TBassDeviceStream.h"
#include "platform/audio/devices/TAudioFormat.h"

#include <memory>

class TAudioInput;

// The input of a physical device: an endpoint of a back end captured into a push stream (the
// record channel) without a lock or an allocation per block. A device that goes away is logged;
// the record channel then receives nothing more until the input is opened again.
class TBassDeviceInput : public TBassDeviceStream {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TBassDeviceInput(const Ref<IInstanceData>& iInstance, Ref<IAudioBackend> iBackend, QString iEndpointID,
                   QString iName);
  ~TBassDeviceInput() override;

  // Records the endpoint in iFormat into a new push stream that holds up to iBufferMilliseconds
  // (at least a second); raises EBassAudio "<iContext>: <reason>" when the device cannot be opened
  // in that format. Returns the record channel.
  TAudioHandle Open(const QString& iContext, const TAudioFormat& iFormat, int iBufferMilliseconds);
  // Stops recording and frees the record channel.
  void Close();

  TAudioHandle RecordChannel() const { return fRecordChannel; }

protected:
  void DeviceGone(TAudioHandle) override {}

private:
  std::unique_ptr<TAudioInput> fInput;
  TAudioHandle fRecordChannel = 0;
};
