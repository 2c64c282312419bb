/*
 * Checks that the mixer actions pass device, destination and source on to the recorded line calls,
 * and that the ALSA mixers refuse card numbers that do not exist.
 */
#include "TActionTest.h"

#include "Actions/IActionKinds.h"
#include "Actions/TAlsaMixerLines.h"
#include "platform/audio/devices/EAudioDevice.h"

#include <gtest/gtest.h>

class MixerActions : public TActionTest {};

TEST_F(MixerActions, MuteAndUnmuteSetTheirLine) {
  // Empties the record, so that the comparison below sees only the calls of this test.
  MixerLineCalls().Take();
  const Ref<IBaseMixerAction> mute = NewActionAs<IBaseMixerAction>("MuteMixer");
  mute->SetDevice(2);
  mute->SetDestination(1);
  mute->SetSource(3);
  Supports<IAction>(mute)->Execute(0, 0);
  // No field is set here, so the recorded 0/0/0 shows the defaults.
  NewAction("UnmuteMixer")->Execute(0, 0);
  EXPECT_EQ(MixerLineCalls().Take(), (QStringList{"2/1/3 mute", "0/0/0 unmute"}));
  const QString xml = Supports<IAction>(mute)->GetXML();
  EXPECT_TRUE(xml.contains("<Device>2</Device><Destination>1</Destination><Source>3</Source>")) << xml.toStdString();
  EXPECT_EQ(NewAction("MuteMixer")->GetCaption(), "Mute mixer channel");
}

TEST_F(MixerActions, TheALSAMixersRefuseACardThatDoesNotExist) {
  const Ref<TAlsaMixerLines> mixers = MakeRef<TAlsaMixerLines>(Ref<IInstanceData>(fPlayout));
  try {
    mixers->SetLineMute(99, 0, 0, true);
    ADD_FAILURE();
  } catch (const EAudioDevice& error) {
    EXPECT_EQ(error.Message(), "Mixer device 99 not found");
  }
  EXPECT_THROW(mixers->SetLineMute(-1, 0, 0, false), EAudioDevice);
}
