#include "TEncoderTest.h"
#include "TRealtimeRender.h"

#include "modules/Encoder/IEncoderConnectionList.h"
#include "support/AudioFixtures.h"

#include <gtest/gtest.h>

#if defined(TREVALON_ALLOCATION_COUNTER)

class EncoderRealtime : public TEncoderTest {
protected:
  void ConfigureInstance(IConfiguration& iConfig) override { AddTestConnection(iConfig); }
};

// The real-time rule through the encoder's graph: its five player-side inputs with a source each,
// the four taps pulled through their split streams, the local output, a connection's tap, the
// meters, the silence detector and the copy of the programme's output neither allocate nor take a
// mutex while the control side ducks the players, lets the high-priority source fade the rest out
// and in, moves the local output to another tap and stops and starts the copy.
TEST_F(EncoderRealtime, TheGraphMixesWithoutAllocatingOrLocking) {
  fEncoder->SetOptions({eoDuckPlayerVolumeMic});
  ASSERT_EQ(fEncoder->GetConnections()->GetCount(), 1);
  fEncoder->GetMixerLevelInfo(smMaster);
  fEncoder->GetInputLevelInfo(eiPlayer);
  std::vector<Ref<IAudioSource>> sources;
  for (const char* device : {"Encoder", "Encoder_Secondary", "Encoder_Player3", "Encoder_Player4"})
    sources.push_back(BuildSource(NewItem(25.0), IndexWavPath(kRate, 25.0), QString::fromLatin1(device)));
  // Loud, so that the silence detector stamps its blocks.
  sources.push_back(BuildSource(NewItem(25.0), ConstantWav(QStringLiteral("loud.wav"), {0.5f, 0.5f}, 25.0),
                                QStringLiteral("Encoder_HighPriority")));
  const TAudioHandle master = Record(QStringLiteral("Encoder_Master"));
  ASSERT_NE(master, 0u);
  AddSecondOutput(QStringLiteral("Programme"));
  sources.push_back(BuildSource(NewItem(25.0), IndexWavPath(kRate, 25.0), QStringLiteral("Programme")));
  AssignDevices(adtPlayback, {{"Default", "Programme"}});
  RenderCountingAllocations(*fNoAudio, fCapture, 4000, [&](const std::function<void(int)>& waitFor) {
    for (std::size_t i = 0; i < 4; ++i) sources[i]->Start();
    sources[5]->Start();
    waitFor(800);
    fEncoder->SetInputEnabled(eiMic, true);
    sources[4]->Start();
    waitFor(1600);
    fEncoder->SetInputEnabled(eiMic, false);
    sources[4]->Stop();
    AssignDevices(adtPlayback, {{"Default", "NOAUDIO"}});
    waitFor(2400);
    AssignDevices(adtPlayback, {{"Default", "Programme"}});
    fEncoder->SetOptions({eoDuckPlayerVolumeMic, eoPreDSPPlayback});
    waitFor(3200);
    fEncoder->SetLocalOutputEnabled(false);
  });
  for (const Ref<IAudioSource>& source : sources) source->Stop();
}

#endif
