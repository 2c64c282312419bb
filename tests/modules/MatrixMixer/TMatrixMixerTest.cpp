/*
 * Sets up the instance that the matrix mixer tests share and gives them short ways to command the
 * mixer and read its points. SetUp adds two record devices to the instance's list: a counting
 * wrapper around "NOAUDIO" and a device that the output refuses.
 */
#include "TMatrixMixerTest.h"

#include "support/TNotRecordingDevice.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/InstanceTools.h"

#include <gtest/gtest.h>

namespace {

// A record device of another engine.
class TOtherEngineRecordDevice : public TUpdateObject, public TNotRecordingDevice {
public:
  using TUpdateObject::TUpdateObject;
  QString GetID() override { return QStringLiteral("OTHER"); }
  QString GetDisplayName() override { return GetID(); }
  QString GetSummary() override { return {}; }
  QString GetDeviceClass() override { return GetID(); }
};

}  // namespace

std::vector<const TInstanceObjectClass*> TMatrixMixerTest::InstanceModules() {
  std::vector<const TInstanceObjectClass*> modules = TAudioEngineTest::InstanceModules();
  modules.push_back(&TMatrixMixerModule::ClassInfo());
  return modules;
}

void TMatrixMixerTest::SetUp() {
  TAudioEngineTest::SetUp();
  // A fatal failure in the base class only ends its own SetUp, so without this check the lines
  // below would use an instance that may not exist.
  if (HasFatalFailure()) return;
  const Ref<IInstanceData> instance(fInstance);
  fMixer = Supports<TMatrixMixerModule>(GetModule<IMatrixMixerModule>(instance, true));
  const Ref<IRecordDeviceList> inputs = fInstance->GetRecordDevices();
  // The wrapper passes the audio calls on to the "NOAUDIO" device, so it plays like that one under
  // its own ID.
  fCounted = MakeRef<TCountingRecordDevice>(
      instance, kCounted, Supports<IBassRecordDevice>(inputs->FindByID(QStringLiteral("NOAUDIO"))));
  inputs->Add(fCounted);
  inputs->Add(MakeRef<TOtherEngineRecordDevice>(instance));
}

// Also runs after a SetUp that stopped early, when fMixer is still null. The references are
// dropped before the base class takes the instance down.
void TMatrixMixerTest::TearDown() {
  // The sources end before the engine.
  if (fMixer) fMixer->SetAllMixPoints({});
  fMixer = nullptr;
  fCounted = nullptr;
  TAudioEngineTest::TearDown();
}

QStringList TMatrixMixerTest::MixPoints() {
  const Ref<IStrings> names = fMixer->GetAllMixPoints();
  QStringList result;
  for (int i = 0; i < names->GetCount(); ++i) result << names->GetItem(i);
  result.sort();
  return result;
}

void TMatrixMixerTest::Execute(const QString& iCommands) {
  fInstance->GetRemoteController()->ExecuteCommand(iCommands);
  EXPECT_TRUE(WaitUntilMessagesIdle());
}
