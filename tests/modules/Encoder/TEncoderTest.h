#pragma once

#include "TAudioEngineTest.h"

#include "modules/Encoder/TBassStreamingEncoder.h"
#include "Classes/Devices/IAudioDevice.h"

class TEncoderRESTPlugin;

#include <utility>
#include <vector>

// An instance with audio and the encoder module, its no-audio output on the test clock: the
// encoder's graph renders exactly as far as the test moves the clock.
class TEncoderTest : public TAudioEngineTest {
public:
  // The JSON text of the REST endpoint's answer; empty when no endpoint took the request.
  static QString EndpointAnswer(TEncoderRESTPlugin& iPlugin, const QString& iMethod, const QString& iPath,
                                const QString& iParameters = {});

protected:
  void SetUp() override;
  void TearDown() override;
  std::vector<const TInstanceObjectClass*> InstanceModules() override;
  TInstanceConfigParts InstanceConfigParts() override { return {icpAudio}; }

  // A client stream of a record device of the instance, and what it has now (interleaved frames).
  TAudioHandle Record(const QString& iDeviceID);
  std::vector<float> TakeRecorded(TAudioHandle iStream);
  // A float WAV of iSeconds whose every sample of a frame holds the value of its channel.
  QString ConstantWav(const QString& iName, std::vector<float> iFrame, double iSeconds);
  // Settings of one connection of the test kind (TTestEncoderConnection).
  static void AddTestConnection(IConfiguration& iConfig);
  // Carries out a text command through the remote controller and waits until it is handled.
  void Execute(const QString& iCommand);
  // A second output of the instance beside the no-audio one, as a sound card would be, mixing into
  // the no-audio output on the test clock.
  void AddSecondOutput(const QString& iID);
  // Assigns the nodes of the station's device configuration, and waits until the encoder took them.
  void AssignDevices(TAudioDeviceType iType, const std::vector<std::pair<const char*, const char*>>& iAssignments);

  Ref<TBassStreamingEncoder> fEncoder;

private:
  std::vector<std::pair<Ref<IBassRecordDevice>, TAudioHandle>> fRecordings;
};
