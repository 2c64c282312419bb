/*
 * Checks the parts of the console remote that work without a console: the mapping between carts,
 * lamps and switches, the defaults, the stored keys and the refusals. The mapping functions are
 * called directly, and the other tests create a remote on a plain instance without adding it to a
 * controller or activating it. Settings go from one remote through its configuration into a second
 * one, so what is read there comes from the keys.
 */
#include "Classes/Instance/TInstanceTest.h"

#include "modules/Airence/TAirenceRemote.h"

#include "Classes/Base/Exception.h"
#include "Classes/Formats/IConfigValues.h"

#include <gtest/gtest.h>

#include <functional>

class AirenceRemote : public TInstanceTest {
protected:
  // The instance is needed to construct a remote and to give it playlists and players; no module
  // is requested.
  void SetUp() override { CreateInstance(); }
};

TEST(AirenceButtons, CartPlayersAndSwitchesMapByLayout) {
  // The "A" buttons have the odd lamps, so player 8 is on 15, and the "B" buttons the even ones,
  // so player 8 is on 16. The vertical layout runs down "A" and then "B": player 3 is on 5 and
  // player 11, the third on "B", on 6; from 17 on the numbers agree. The horizontal cases map each
  // number to itself. -1 means no lamp.
  struct TCase {
    TAirenceCartwallButtons Buttons;
    int CartPlayer;
    int LED;
  } const toLED[] = {{acbAButtons, 1, 1},   {acbAButtons, 8, 15},  {acbAButtons, 9, -1},  {acbAButtons, 0, -1},
                     {acbBButtons, 1, 2},   {acbBButtons, 8, 16},  {acbBButtons, 9, -1},
                     {acbAandBButtonsVertical, 3, 5},   {acbAandBButtonsVertical, 11, 6},
                     {acbAandBButtonsVertical, 17, 17}, {acbAandBButtonsVertical, 24, 24},
                     {acbAandBButtonsVertical, 25, -1}, {acbAandBButtonsHorizontal, 13, 13},
                     {acbAandBButtonsHorizontal, 24, 24}};
  for (const TCase& c : toLED) {
    SCOPED_TRACE(std::to_string(c.Buttons) + "/" + std::to_string(c.CartPlayer));
    EXPECT_EQ(AirenceCartPlayerToLED(c.Buttons, 24, c.CartPlayer), c.LED);
  }
  // Beyond the cartwall's players there is no lamp.
  EXPECT_EQ(AirenceCartPlayerToLED(acbAandBButtonsHorizontal, 12, 13), -1);

  // The way back from switch to cart: vertical switch 6 gives player 11, which above had lamp 6.
  // Switches outside the layout, such as an even one with the "A" buttons, give -1.
  struct TSwitchCase {
    TAirenceCartwallButtons Buttons;
    int Switch;
    int CartPlayer;
  } const toPlayer[] = {{acbAButtons, 5, 3},   {acbAButtons, 6, -1},  {acbAButtons, 17, -1}, {acbBButtons, 6, 3},
                        {acbBButtons, 5, -1},  {acbAandBButtonsVertical, 5, 3},    {acbAandBButtonsVertical, 6, 11},
                        {acbAandBButtonsVertical, 20, 20}, {acbAandBButtonsHorizontal, 6, 6},
                        {acbAandBButtonsHorizontal, 25, -1}, {acbAButtons, 0, -1}};
  for (const TSwitchCase& c : toPlayer) {
    SCOPED_TRACE(std::to_string(c.Buttons) + "/" + std::to_string(c.Switch));
    EXPECT_EQ(AirenceSwitchToCartPlayer(c.Buttons, c.Switch), c.CartPlayer);
  }
}

TEST_F(AirenceRemote, StartsWithTheDefaultLampsAndReadMode) {
  const Ref<TAirenceRemote> remote = MakeRef<TAirenceRemote>(fInstance);
  // The error state is the one that blinks; the others must still report no blink colour and
  // normal speed.
  struct TCase {
    TPlayerState State;
    TAirenceColor Color;
    bool Blink;
    TAirenceColor BlinkColor;
    TAirenceBlinkSpeed Speed;
  } const cases[] = {{psEmpty, acNone, false, acNone, absNormal},     {psLoading, acYellow, false, acNone, absNormal},
                     {psPlaying, acRed, false, acNone, absNormal},    {psFading, acRed, false, acNone, absNormal},
                     {psError, acRed, true, acYellow, absFast},       {psPaused, acGreen, false, acNone, absNormal},
                     {psStopped, acGreen, false, acNone, absNormal},  {psLoaded, acNone, false, acNone, absNormal},
                     {psPFL, acNone, false, acNone, absNormal}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(TEnum<TPlayerState>::ToKey(c.State).toStdString());
    EXPECT_EQ(remote->GetCartwalLEDColor(c.State), c.Color);
    EXPECT_EQ(remote->GetCartwalLEDBlink(c.State), c.Blink);
    EXPECT_EQ(remote->GetCartwalLEDBlinkColor(c.State), c.BlinkColor);
    EXPECT_EQ(remote->GetCartwalLEDBlinkSpeed(c.State), c.Speed);
  }
  EXPECT_EQ(remote->GetReadMode(), 1000);
  EXPECT_TRUE(remote->GetCartwallEnabled());
  EXPECT_EQ(remote->GetCartwallButtons(), acbAButtons);
  // 0 stands for a player without a channel.
  EXPECT_EQ(remote->GetPlayerUSBChannel(0, 1), 0);
  EXPECT_EQ(remote->GetPlayerOptions(0, 1), DefaultAirencePlayerOptions);
}

TEST_F(AirenceRemote, StoresItsKeysAndFillsMissingOnes) {
  const Ref<TAirenceRemote> remote = MakeRef<TAirenceRemote>(fInstance);
  remote->SetPlayerUSBChannel(0, 1, 3);
  remote->SetPlayerOptions(0, 1, {apoUsePause});
  remote->SetSwitchOnCommand(39, "VOLUME $VALUE");
  remote->SetSwitchOffCommand(1, "CARTWALL 1 STOP");
  remote->SetCartwallButtons(acbAandBButtonsVertical);
  remote->SetCartwallLEDBlinkSpeed(psPaused, absSlow);
  remote->SetReadMode(-1);
  // Most of these keys were set above, but Player_0_0_PFL and the error lamp were not touched:
  // defaults are written out as well. The numbers in player keys count from 0, those in switch
  // keys are the signal numbers.
  const Ref<IConfigValues> stored = remote->GetConfig();
  struct TKey {
    const char* Key;
    const char* Value;
  } const keys[] = {{"Player_0_1_USBChannel", "3"},   {"Player_0_1_PFL", "off"},      {"Player_0_1_UsePause", "on"},
                    {"Player_0_0_PFL", "on"},          {"Switch_39_On", "VOLUME $VALUE"}, {"Switch_1_Off", "CARTWALL 1 STOP"},
                    {"CartwallButtons", "AandBButtonsVertical"},
                    {"CartwallPausedBlinkSpeed", "Slow"}, {"CartwallErrorBlinkColor", "Yellow"},
                    {"CartwallErrorBlink", "on"},     {"ReadMode", "-1"},              {"EnableLogging", "off"}};
  for (const TKey& k : keys) EXPECT_EQ(stored->ReadString(k.Key), k.Value) << k.Key;
  // The fallback text tells an absent key from an empty value: a switch without a command and a
  // state without a lamp colour leave no key at all.
  EXPECT_EQ(stored->ReadString("Switch_1_On", "missing"), "missing");
  EXPECT_EQ(stored->ReadString("CartwallLoadedColor", "missing"), "missing");

  // A fresh remote, so each value found in it must have come from the stored keys.
  const Ref<TAirenceRemote> loaded = MakeRef<TAirenceRemote>(fInstance);
  loaded->SetConfig(stored);
  EXPECT_EQ(loaded->GetPlayerUSBChannel(0, 1), 3);
  EXPECT_EQ(loaded->GetPlayerOptions(0, 1), TAirencePlayerOptions{apoUsePause});
  EXPECT_EQ(loaded->GetSwitchOnCommand(39), "VOLUME $VALUE");
  EXPECT_EQ(loaded->GetCartwallButtons(), acbAandBButtonsVertical);
  EXPECT_EQ(loaded->GetCartwalLEDBlinkSpeed(psPaused), absSlow);
  EXPECT_EQ(loaded->GetReadMode(), -1);

  // A missing option key turns the option on, a missing or unknown layout is the "A" buttons.
  stored->DeleteKey("Player_0_1_PFL");
  stored->WriteString("CartwallButtons", "Diagonal");
  loaded->SetConfig(stored);
  // apoUsePause still has its stored "on"; apoPFL was off before and returns because its key is
  // gone.
  EXPECT_EQ(loaded->GetPlayerOptions(0, 1), (TAirencePlayerOptions{apoPFL, apoUsePause}));
  EXPECT_EQ(loaded->GetCartwallButtons(), acbAButtons);
  stored->DeleteKey("CartwallButtons");
  // Set to another layout first, so that the "A" buttons afterwards show that loading resets the
  // value and does not keep the old one.
  loaded->SetCartwallButtons(acbBButtons);
  loaded->SetConfig(stored);
  EXPECT_EQ(loaded->GetCartwallButtons(), acbAButtons);
}

TEST_F(AirenceRemote, RefusesSignalsPlayersAndLampsItCannotReach) {
  const Ref<TAirenceRemote> remote = MakeRef<TAirenceRemote>(fInstance);
  // The values next to the valid range on either side: signals run from 1 to 39.
  for (const int index : {0, 40}) {
    EXPECT_THROW(remote->GetSwitchOnCommand(index), Exception);
    EXPECT_THROW(remote->SetSwitchOffCommand(index, "X"), Exception);
  }
  // Playlist index 1 and player index 2 are the first ones beyond what this instance has.
  EXPECT_THROW(remote->GetPlayerUSBChannel(1, 0), Exception);
  EXPECT_THROW(remote->GetPlayerOptions(0, 2), Exception);
  // Before the console was first opened there is no library to call.
  for (const auto& call : {std::function<void()>([&] { remote->SetLED(3, acRed); }),
                           std::function<void()>([&] { remote->SetLEDBlink(3, acRed, acNone, absFast); })}) {
    try {
      call();
      // Reached when the call returns without throwing. The calls are caught by hand because the
      // message is compared too.
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "D&R AIRENCE: not active");
    }
  }
}
