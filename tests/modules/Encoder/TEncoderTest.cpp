/*
 * Implements the fixture for the encoder tests: an instance with the core, audio and encoder
 * modules, and helpers to record, assign devices, send commands and ask the REST endpoint. SetUp
 * keeps a reference to the module's encoder, which the tests work on. Streams opened by Record are
 * remembered with their devices and freed in TearDown, before the base class takes the instance
 * down. Helpers that post work to the instance wait until its messages are handled, so a test can
 * check the outcome right after the call.
 */
#include "TEncoderTest.h"
#include "TTestEncoderConnection.h"

#include "modules/Encoder/IEncoderModule.h"
#include "modules/Encoder/TEncoderModule.h"
#include "modules/Encoder/TEncoderRESTPlugin.h"
#include "modules/Core/TCoreModule.h"
#include "support/AudioFixtures.h"
#include "modules/Audio/TBassMixerPlaybackDevice.h"
#include "modules/Audio/TBassNoAudioMixer.h"
#include "Classes/Devices/IAudioDeviceConfig.h"
#include "Classes/Devices/IAudioDeviceList.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Lists/TListItemClasses.h"
#include "platform/audio/AudioLibrary.h"

#include <gtest/gtest.h>

void TEncoderTest::SetUp() {
  TAudioEngineTest::SetUp();
  // A failed ASSERT in the base SetUp leaves only that function, so without this check the code
  // would go on with an instance that may not be there.
  if (HasFatalFailure()) return;
  const Ref<IEncoderModule> module = GetModule<IEncoderModule>(Ref<IInstanceData>(fInstance), true);
  fEncoder = Supports<TBassStreamingEncoder>(module->GetEncoder());
  ASSERT_TRUE(fEncoder);
}

void TEncoderTest::TearDown() {
  // Streams go back to the devices that made them, and the references to devices and encoder are
  // dropped, while the instance still exists.
  for (const auto& [device, stream] : fRecordings) device->FreeClientStream(stream);
  fRecordings.clear();
  fEncoder = nullptr;
  TAudioEngineTest::TearDown();
}

std::vector<const TInstanceObjectClass*> TEncoderTest::InstanceModules() {
  return {&TCoreModule::ClassInfo(), &TBassAudioModule::ClassInfo(), &TEncoderModule::ClassInfo()};
}

TAudioHandle TEncoderTest::Record(const QString& iDeviceID) {
  const Ref<IBassRecordDevice> device = Supports<IBassRecordDevice>(fInstance->GetRecordDevices()->FindByID(iDeviceID));
  EXPECT_TRUE(device) << iDeviceID.toStdString();
  // EXPECT_TRUE records the failure but does not return, so a null device must be caught here; the
  // caller gets 0 as its handle.
  if (!device) return 0;
  const TAudioHandle stream = device->CreateClientStream(asfDecode | asfFloat);
  fRecordings.emplace_back(device, stream);
  return stream;
}

std::vector<float> TEncoderTest::TakeRecorded(TAudioHandle iStream) {
  std::vector<float> result;
  std::vector<float> block(8192);
  // The size asked for and the count returned are in bytes: a read of 4096 bytes adds 1024 floats.
  // The loop ends at 0, when nothing more is there now, and at a negative error result.
  for (int got; (got = AudioChannelGetDataNow(iStream, block.data(), std::uint32_t(block.size() * sizeof(float)))) > 0;)
    result.insert(result.end(), block.begin(), block.begin() + got / int(sizeof(float)));
  return result;
}

QString TEncoderTest::ConstantWav(const QString& iName, std::vector<float> iFrame, double iSeconds) {
  // The length is cut to whole frames. A frame {0.5, 0.25} then gives the samples 0.5, 0.25, 0.5,
  // 0.25 and so on.
  const auto frames = std::int64_t(iSeconds * kRate);
  std::vector<float> samples;
  samples.reserve(std::size_t(frames) * iFrame.size());
  for (std::int64_t frame = 0; frame < frames; ++frame) samples.insert(samples.end(), iFrame.begin(), iFrame.end());
  const QString path = TempPath(iName);
  EXPECT_TRUE(WriteFloatWav(path, int(kRate), int(iFrame.size()), samples.data(), frames));
  return path;
}

void TEncoderTest::AddSecondOutput(const QString& iID) {
  const Ref<IPlaybackDevice> device = MakeRef<TBassMixerPlaybackDevice>(
      Ref<IInstanceData>(fInstance), Ref<IBassMixerProvider>(fNoAudio), 0, 0, 2, 1, QStringLiteral("Test"), iID, iID,
      QString());
  fInstance->GetPlaybackDevices()->Add(Ref<IInterface>(device));
}

void TEncoderTest::AssignDevices(TAudioDeviceType iType,
                                 const std::vector<std::pair<const char*, const char*>>& iAssignments) {
  auto strings = MakeRef<TStringsAdapter>();
  for (const auto& [node, device] : iAssignments) strings->SetValue(node, QString::fromLatin1(device));
  fInstance->GetDeviceConfig()->SetAssignment(iType, strings);
  // ASSERT_TRUE in a helper ends the helper, not the test that called it; the test runs on with
  // the failure recorded.
  ASSERT_TRUE(WaitUntilMessagesIdle());
}

void TEncoderTest::Execute(const QString& iCommand) {
  fInstance->GetRemoteController()->ExecuteCommand(iCommand);
  ASSERT_TRUE(WaitUntilMessagesIdle());
}

void TEncoderTest::AddTestConnection(IConfiguration& iConfig) {
  // The registration is made through a static call and not on the instance, so a static local does
  // it once per process, however many tests add the connection.
  static const bool registered = [] {
    TListItemClasses::Register(IEncoderConnection::IID, TTestEncoderConnection::ClassInfo());
    return true;
  }();
  (void)registered;
  // The value must equal the class ID that TTestEncoderConnection declares, as it names the class
  // to create.
  iConfig.WriteString(QStringLiteral("encoder"), QStringLiteral("Connection0"), QStringLiteral("Type"),
                      QStringLiteral("TestConnection"));
}

QString TEncoderTest::EndpointAnswer(TEncoderRESTPlugin& iPlugin, const QString& iMethod, const QString& iPath,
                                     const QString& iParameters) {
  TRESTRequest request;
  request.Method = iMethod;
  request.Document = iPath;
  request.Parameters = MakeRef<TStringsAdapter>();
  request.Parameters->SetText(iParameters);
  // Stays null when the plug-in gives no answer, and the result is then an empty string.
  Ref<IPersistentStorage> answer;
  iPlugin.HandleRequest(request, answer);
  return answer ? answer->AsJSon(false, false) : QString();
}
