#pragma once

#include "modules/Audio/IBassRecordDevice.h"
#include "Playlist/IAudioSource.h"
#include "Classes/Objects/TUpdateObject.h"

#include <vector>

class IBaseMessage;

// A record device: a contiguous range of the channels of a physical input (IRecordDeviceAccess).
// Its users and client streams each hold one use of it, and it holds one use of the input while
// it has any, so the input is open exactly while one of its record devices is in use. Client
// streams are split streams of the input's record channel restricted to the device's channels (in
// slave mode: they follow the live input). It passes the input's losses and returns on to its
// observers. Locks: its own, then the input's.
class TBassRecordDevice : public TUpdateObject, public virtual IBassRecordDevice, public virtual ILevelInfo {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // "Assertion failure" when the channel count is not a multiple of the region count. Opens nothing.
  TBassRecordDevice(const Ref<IInstanceData>& iInstance, const Ref<IRecordDeviceAccess>& iParentDevice,
                    int iParentSubDevice, int iChannelOffset, int iChannelCount, int iRegionCount,
                    bool iSlaveMode, const QString& iDeviceClass, const QString& iID,
                    const QString& iDisplayName, const QString& iSummary);
  ~TBassRecordDevice() override;

  QString GetID() override { return fID; }
  QString GetDisplayName() override { return fDisplayName; }
  QString GetSummary() override { return fSummary; }
  QString GetDeviceClass() override { return fDeviceClass; }

  void Acquire() override;
  // "Assertion failure" without a use to release.
  void ReleaseDevice() override;
  int GetSamplerate() override;
  TSampleFormat GetSampleFormat() override;
  int GetChannelCount() override { return fChannelCount; }
  // A TBassFileDataRecorder: records from now on, for as long as it lives.
  Ref<IFileDataRecorder> RecordToFileData(const Ref<IWritableFileData>& iFileData) override;

  TAudioHandle CreateClientStream(std::uint32_t iFlags) override;
  void FreeClientStream(TAudioHandle iStream) override;

  // The input's levels of this device's channels; none while it is closed.
  void GetLevels(TLevelArray& oLevels) override;

  // Where the device lies: its input, the input's section and the first of its channels there.
  const Ref<IRecordDeviceAccess>& ParentDevice() const { return fParentDevice; }
  int ParentSubDevice() const { return fParentSubDevice; }
  int ChannelOffset() const { return fChannelOffset; }

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  const Ref<IRecordDeviceAccess> fParentDevice;
  const int fParentSubDevice;
  const int fChannelOffset;
  const int fChannelCount;
  const int fRegionCount;
  const QString fDeviceClass;
  const bool fSlaveMode;
  const QString fID, fDisplayName, fSummary;
  int fUseCount = 0;
  TAudioHandle fParentChannel = 0;
  TAudioChannelInfo fParentChannelInfo;
  Ref<ILevelInfo> fParentLevelInfo;
  std::vector<TAudioHandle> fClientStreams;
};

// The input's state messages ("STREAMDATA_CONNECTIONLOST", "CONNECTION_ESTABLISHED") travel from
// a physical input through its record devices and their stream data to the sources, each passing
// them on: true for such a message, with its data in oData.
bool IsRecordInputStateMessage(const Ref<IBaseMessage>& iMessage, QVariantList& oData);

// The text of a record device's broken use count ("Assertion failure (…BassRecordDevice)").
QString RecordDeviceAssertion();
