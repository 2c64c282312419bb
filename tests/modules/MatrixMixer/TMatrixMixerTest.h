#pragma once

#include "TAudioEngineTest.h"

#include "modules/Audio/IBassRecordDevice.h"
#include "modules/MatrixMixer/TMatrixMixerModule.h"
#include "Classes/Devices/IFileDataRecorder.h"

#include <QStringList>

// A record device of the engine under another ID that counts its uses: every source playing it
// holds one, so the count is the number of its sources running.
class TCountingRecordDevice : public TUpdateObject, public virtual IBassRecordDevice {
public:
  TCountingRecordDevice(const Ref<IInstanceData>& iInstance, const QString& iID,
                        const Ref<IBassRecordDevice>& iInner)
      : TUpdateObject(iInstance), fID(iID), fInner(iInner) {}

  QString GetID() override { return fID; }
  QString GetDisplayName() override { return QStringLiteral("Counted ") + fID; }
  QString GetSummary() override { return {}; }
  QString GetDeviceClass() override { return fInner->GetDeviceClass(); }
  void Acquire() override {
    fInner->Acquire();
    ++fUses;
  }
  void ReleaseDevice() override {
    --fUses;
    fInner->ReleaseDevice();
  }
  int GetSamplerate() override { return fInner->GetSamplerate(); }
  TSampleFormat GetSampleFormat() override { return fInner->GetSampleFormat(); }
  int GetChannelCount() override { return fInner->GetChannelCount(); }
  Ref<IFileDataRecorder> RecordToFileData(const Ref<IWritableFileData>& iData) override {
    return fInner->RecordToFileData(iData);
  }
  TAudioHandle CreateClientStream(std::uint32_t iFlags) override {
    return fInner->CreateClientStream(iFlags);
  }
  void FreeClientStream(TAudioHandle iStream) override { fInner->FreeClientStream(iStream); }

  int Uses() const { return fUses; }

private:
  const QString fID;
  const Ref<IBassRecordDevice> fInner;
  std::atomic<int> fUses{0};
};

// An instance on the no-audio output with the matrix mixer. Its record devices: the no-audio input
// "NOAUDIO", the counted "Studio > mic A" on it (an ID with blanks and ">") and "OTHER", a record
// device the engine cannot play.
class TMatrixMixerTest : public TAudioEngineTest {
protected:
  static inline const QString kCounted = QStringLiteral("Studio > mic A");

  std::vector<const TInstanceObjectClass*> InstanceModules() override;
  void SetUp() override;
  void TearDown() override;

  // The mix points, sorted.
  QStringList MixPoints();
  // Runs text commands as a remote does and waits until they are handled.
  void Execute(const QString& iCommands);

  Ref<TMatrixMixerModule> fMixer;
  Ref<TCountingRecordDevice> fCounted;
};
