#pragma once

#include "modules/Audio/IBassRecordDevice.h"
#include "modules/Audio/IBassStreamData.h"
#include "Classes/Objects/TUpdateObject.h"

class IBassAudioModule;

// A record device as the stream data of a stream-data source (a live feed, an encoder input): it
// holds one use of the device for its whole life, so the input stays open between client streams
// (a source stopped and started again does not reopen it), and starts each client stream the
// module's default recording prebuffer behind the live input. It passes the input's losses and
// returns on to the sources.
class TBassRecordStreamData : public TUpdateObject, public virtual IBassStreamData {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // Raises "Module not found" without the audio module and what the device raises when it cannot
  // be opened.
  TBassRecordStreamData(const Ref<IInstanceData>& iInstance, const Ref<IBassRecordDevice>& iDevice);
  ~TBassRecordStreamData() override;

  // The device's display name.
  QString GetDescription() override { return fDevice->GetDisplayName(); }
  TAudioHandle GetClientStream(std::uint32_t iFlags) override;
  void FreeClientStream(TAudioHandle iHandle) override { fDevice->FreeClientStream(iHandle); }
  bool HasDynamicTitle() override { return false; }
  QString GetDynamicTitle() override { return {}; }

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  const Ref<IBassRecordDevice> fDevice;
  const Ref<IBassAudioModule> fModule;
};
