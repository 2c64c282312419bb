/*
 * Checks the parts of the Airlite remotes that need no console: the mapping between cart players
 * and buttons, the differences between the two models, and the stored configuration. The mapping
 * functions are free functions and are tested without an instance, from tables with one row per
 * layout and edge. The remotes are created but never activated, so their defaults and key handling
 * can be read directly.
 */
#include "Classes/Instance/TInstanceTest.h"

#include "modules/Airlite/TAirliteRemote.h"
#include "modules/Airlite/TWebstationRemote.h"

#include "Classes/Base/Exception.h"
#include "Classes/Formats/IConfigValues.h"

#include <gtest/gtest.h>

class AirliteRemote : public TInstanceTest {
protected:
  void SetUp() override { CreateInstance(); }
};

TEST(AirliteButtons, CartPlayersAndButtonsMapByLayoutAndRows) {
  // Buttons are numbered 1 to 8 for column A and 9 to 16 for column B, even when a model has only
  // 6 rows. Vertical fills A before B, so with 6 rows cart 7 is button 9 and cart 12 is button 14.
  // Horizontal alternates, so cart 2 is button 9 and cart 3 button 2. A cart without a button,
  // including cart 0, gives -1.
  struct TCase {
    TAirliteCartwallButtons Buttons;
    int Rows;
    int CartPlayer;
    int Button;
  } const toButton[] = {{acbAButtons, 8, 8, 8},  {acbAButtons, 6, 7, -1},  {acbBButtons, 8, 1, 9},
                        {acbBButtons, 6, 6, 14}, {acbAandBButtonsVertical, 6, 7, 9},
                        {acbAandBButtonsVertical, 6, 12, 14}, {acbAandBButtonsVertical, 6, 13, -1},
                        {acbAandBButtonsHorizontal, 8, 3, 2}, {acbAandBButtonsHorizontal, 8, 2, 9},
                        {acbAandBButtonsHorizontal, 6, 13, -1}, {acbAButtons, 8, 0, -1}};
  for (const TCase& c : toButton) {
    // The layout and cart number identify the failing row in the test output.
    SCOPED_TRACE(std::to_string(c.Buttons) + "/" + std::to_string(c.CartPlayer));
    EXPECT_EQ(AirliteCartPlayerToLED(c.Buttons, c.Rows, c.CartPlayer), c.Button);
  }
  // The opposite direction, from a pressed button to its cart. Buttons of the column not in use
  // give -1, and so do those in rows the model lacks: with 6 rows, 7 and 15 are both in row 7.
  struct TButtonCase {
    TAirliteCartwallButtons Buttons;
    int Rows;
    int Button;
    int CartPlayer;
  } const toPlayer[] = {{acbAButtons, 8, 1, 1},   {acbAButtons, 8, 9, -1},  {acbAButtons, 6, 7, -1},
                        {acbBButtons, 8, 9, 1},   {acbBButtons, 6, 15, -1}, {acbAandBButtonsVertical, 6, 9, 7},
                        {acbAandBButtonsHorizontal, 8, 9, 2}, {acbAandBButtonsHorizontal, 8, 2, 3},
                        {acbAandBButtonsHorizontal, 6, 16, -1}};
  for (const TButtonCase& c : toPlayer) {
    SCOPED_TRACE(std::to_string(c.Buttons) + "/" + std::to_string(c.Button));
    EXPECT_EQ(AirliteSwitchToCartPlayer(c.Buttons, c.Rows, c.Button), c.CartPlayer);
  }
}

TEST_F(AirliteRemote, ModelsDifferInButtonsModulesSwitchesAndPorts) {
  const Ref<TAirliteRemote> airlite = MakeRef<TAirliteRemote>(fInstance);
  const Ref<TWebstationRemote> webstation = MakeRef<TWebstationRemote>(fInstance);
  EXPECT_EQ(airlite->GetModelConfig().ButtonRows, 8);
  // The offset is added to the USB channel to get the module: channel 1 is module 3 + 1 = 4 here,
  // and 2 + 1 = 3 on the Webstation.
  EXPECT_EQ(airlite->GetModelConfig().USBModuleOffset, 3);
  EXPECT_EQ(airlite->GetSendPort(), 19551);
  EXPECT_EQ(airlite->GetReceivePort(), 19550);
  EXPECT_TRUE(airlite->GetModelConfig().Switches.Contains(alsButton8B));
  EXPECT_EQ(webstation->GetModelConfig().USBModuleCount, 3);
  EXPECT_EQ(webstation->GetModelConfig().USBModuleOffset, 2);
  EXPECT_EQ(webstation->GetSendPort(), 18153);
  EXPECT_EQ(webstation->GetReceivePort(), 18152);
  // Rows 7 and 8 are missing in both columns, as the Webstation has 6 button rows.
  for (const TAirliteSwitch hidden : {alsButton7A, alsButton8A, alsButton7B, alsButton8B})
    EXPECT_FALSE(webstation->GetModelConfig().Switches.Contains(hidden));
  EXPECT_TRUE(webstation->GetModelConfig().Switches.Contains(alsSilenceDetection));
  // The built-in lamps of states that are not configured.
  EXPECT_EQ(airlite->GetCartwalLEDColor(psLoaded), alcGreen);
  EXPECT_EQ(airlite->GetCartwalLEDBlink(psFlashEOF), true);
  // The defaults of a player that was never configured; the track state is not among them.
  EXPECT_EQ(airlite->GetPlayerOptions(0, 0), (TAirlitePlayerOptions{apoPFL, apoUsePause}));
  // Caught by hand because the message is checked too: it has to name the model. ADD_FAILURE
  // covers the case that nothing is thrown.
  try {
    webstation->SetLED(1, alcRed);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "D&R WEBSTATION: not active");
  }
}

TEST_F(AirliteRemote, StoresItsKeysAndFillsMissingOnes) {
  const Ref<TAirliteRemote> remote = MakeRef<TAirliteRemote>(fInstance);
  // Replaces the whole option set, so PFL, which is on by default, must be stored as "off" and not
  // just left out.
  remote->SetPlayerOptions(0, 1, {apoTrackState});
  remote->SetSwitchOnCommand(alsMicOn, "SYSTEMLOG mic");
  remote->SetCartwallUSBChannel(2);
  remote->SetHost("console");
  const Ref<IConfigValues> stored = remote->GetConfig();
  // Covers values set above as well as untouched defaults, such as the ports and player 0_0, which
  // are written too. Switches and layouts are stored by name, not by number.
  struct TKey {
    const char* Key;
    const char* Value;
  } const keys[] = {{"Player_0_1_TrackState", "on"}, {"Player_0_1_PFL", "off"},  {"Player_0_0_TrackState", "off"},
                    {"Switch_MicOn_On", "SYSTEMLOG mic"}, {"CartwallUSBChannel", "2"}, {"CartwallButtons", "AButtons"},
                    {"CartwallErrorBlink", "on"},     {"Host", "console"},          {"SendPort", "19551"},
                    {"ReceivePort", "19550"}};
  for (const TKey& k : keys) EXPECT_EQ(stored->ReadString(k.Key), k.Value) << k.Key;
  // The second argument is returned for an absent key. The loaded state's lamp cannot be
  // configured, so its built-in colour must not be stored.
  EXPECT_EQ(stored->ReadString("CartwallLoadedColor", "missing"), "missing");
  // Without their keys the two options fall back to their defaults, PFL on and track state off.
  // The pause option stays off although its default is on, because its stored value is left in
  // place; so the result is apoPFL alone.
  stored->DeleteKey("Player_0_1_TrackState");
  stored->DeleteKey("Player_0_1_PFL");
  const Ref<TAirliteRemote> loaded = MakeRef<TAirliteRemote>(fInstance);
  loaded->SetConfig(stored);
  EXPECT_EQ(loaded->GetPlayerOptions(0, 1), (TAirlitePlayerOptions{apoPFL}));
  EXPECT_EQ(loaded->GetSwitchOnCommand(alsMicOn), "SYSTEMLOG mic");
  EXPECT_EQ(loaded->GetHost(), "console");
}
