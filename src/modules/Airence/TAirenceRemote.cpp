/*
 * Connects a D&R Airence console to the playout system: contacts and switches become remote
 * commands, and cart player states become lamp colours. The library reports events on its own
 * thread, where the callbacks only post messages; DoProcessMessage() takes them from the remote's
 * queue and passes them to ControlSignalChanged(), EncoderChanged() or UpdateCartLED().
 * DoActivate() opens the console and registers the callbacks, and DoDeactivate() undoes this in a
 * fixed order. The settings are read and changed under the object's guards, while fOpen tells
 * whether the library may be called.
 */
#include "modules/Airence/TAirenceRemote.h"

#include "modules/Airence/AirenceLibrary.h"

#include "Actions/IPlayoutInstance.h"
#include "Playlist/ICartwallControl.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/TAttribute.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TReadGuard.h"
#include "Classes/Objects/TThreadMessageQueue.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

// The types under which library events travel through the queue. The callbacks write them and
// DoProcessMessage() compares them, so both sides have to use these constants.
const QString kControlSignalChange = QStringLiteral("AIRENCE_CONTROLSIGNALCHANGE");
const QString kEncoderChange = QStringLiteral("AIRENCE_ENCODERCHANGE");
const char* const kLibraryName = "libairence.so";

// iUser is the TAirenceCallbackInfo passed at registration, so that object has to live until the
// callbacks are cleared. The acquire load of the handle pairs with the release store in
// CreateMessageQueue(). Without a dispatcher the event is dropped.
void Post(void* iUser, const QString& iType, QVariantList iData) {
  auto& info = *static_cast<TAirenceCallbackInfo*>(iUser);
  if (const Ref<IMessageDispatcher> dispatcher = info.Instance->GetMessageDispatcher())
    dispatcher->PostMessage(info.MessageHandle.load(std::memory_order_acquire),
                            MakeRef<TBaseMessage>(iType, std::move(iData), 0));
}

// The library's callbacks, on its thread: they only post.
void ControlSignalChangeCallback(std::int32_t iSignal, std::uint8_t iState, void* iUser) {
  // Any state other than 0 counts as on.
  Post(iUser, kControlSignalChange, {int(iSignal), iState != 0});
}

void EncoderChangeCallback(std::int32_t iDirection, std::uint8_t iValue, void* iUser) {
  Post(iUser, kEncoderChange, {int(iDirection), uint(iValue)});
}

// Zero means success. Any other result becomes an exception with the entry's name and the number,
// such as "airenceOpen: error -1" when untranslated.
void CheckAirenceResult(const char* iEntry, std::int32_t iResult) {
  if (iResult != 0)
    throw Exception(FormatText(Translate("%s: error %d"), {QString::fromLatin1(iEntry), int(iResult)}));
}

// Both numbers count from 0 here, unlike in commands and error texts: playlist 0, player 1 gives
// "Player_0_1_USBChannel". Another format would no longer find settings already stored.
QString PlayerKey(int iPlaylist, int iPlayer, const QString& iName) {
  return QStringLiteral("Player_%1_%2_%3").arg(iPlaylist).arg(iPlayer).arg(iName);
}

}  // namespace

// Among lamps 1 to 16 the odd numbers are the "A" buttons and the even ones the "B" buttons.
// Player 3 is on lamp 5 with "A" buttons and on lamp 6 with "B" buttons. Top to bottom, players 1
// to 8 fill the "A" buttons and 9 to 16 the "B" buttons, so player 11 is on lamp 2 * (11 - 8) = 6.
// Left to right, player and lamp have the same number.
int AirenceCartPlayerToLED(TAirenceCartwallButtons iButtons, int iPlayerCount, int iPlayer) {
  // A player beyond the actual count has no lamp, even if the console has a switch left for it.
  if (iPlayer <= 0 || iPlayer > iPlayerCount) return -1;
  switch (iButtons) {
    case acbAButtons:
      return iPlayer <= 8 ? 2 * iPlayer - 1 : -1;
    case acbBButtons:
      return iPlayer <= 8 ? 2 * iPlayer : -1;
    case acbAandBButtonsVertical:
      if (iPlayer <= 8) return 2 * iPlayer - 1;
      if (iPlayer <= 16) return 2 * (iPlayer - 8);
      return iPlayer <= AIRENCE_SW_LED_COUNT ? iPlayer : -1;
    case acbAandBButtonsHorizontal:
      return iPlayer <= AIRENCE_SW_LED_COUNT ? iPlayer : -1;
  }
  // Reached only with a value outside the enum.
  return -1;
}

// Reverses AirenceCartPlayerToLED(): top to bottom, switch 5 gives (5 + 1) / 2 = 3 and switch 6
// gives 6 / 2 + 8 = 11. It does not know how many cart players exist, so the result can lie above
// their count.
int AirenceSwitchToCartPlayer(TAirenceCartwallButtons iButtons, int iSwitch) {
  if (iSwitch < 1 || iSwitch > AIRENCE_SW_LED_COUNT) return -1;
  const bool odd = iSwitch % 2 == 1;
  switch (iButtons) {
    case acbAButtons:
      return odd && iSwitch <= 16 ? (iSwitch + 1) / 2 : -1;
    case acbBButtons:
      return !odd && iSwitch <= 16 ? iSwitch / 2 : -1;
    case acbAandBButtonsVertical:
      // Switches 17 to 24 are not split into "A" and "B" and keep their number, as for the lamps.
      if (iSwitch > 16) return iSwitch;
      return odd ? (iSwitch + 1) / 2 : iSwitch / 2 + 8;
    case acbAandBButtonsHorizontal:
      return iSwitch;
  }
  return -1;
}

const TInstanceObjectClass& TAirenceRemote::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TAirenceRemote, TBaseRemote>(
      QStringLiteral("TAirenceRemote"),
      {ClassIDAttribute(QStringLiteral("Airence")), ClassDescriptionAttribute(QStringLiteral("D&R AIRENCE"))});
  return info;
}

TAirenceRemote::TAirenceRemote(const Ref<IInstanceData>& iInstance) : TBaseRemote(iInstance) {
  fCallbackInfo.Instance = iInstance.Get();
  // Lamp defaults, which also apply when the stored configuration lacks a key. psEmpty is not set
  // here and keeps the dark lamp of a new TAirenceLEDConfig.
  LEDConfig(psLoading) = {acYellow, false, acNone, absNormal};
  LEDConfig(psPlaying) = {acRed, false, acNone, absNormal};
  LEDConfig(psFading) = {acRed, false, acNone, absNormal};
  LEDConfig(psError) = {acRed, true, acYellow, absFast};
  LEDConfig(psPaused) = {acGreen, false, acNone, absNormal};
  LEDConfig(psStopped) = {acGreen, false, acNone, absNormal};
  UpdatePlayerConfig();
}

TAirenceRemote::~TAirenceRemote() {
  // Done here and not left to a base destructor, where virtual calls would no longer reach the
  // overrides of this class, such as DoDeactivate().
  StopBeforeDestruction();
}

std::unique_ptr<TMessageQueue> TAirenceRemote::CreateMessageQueue() {
  // A thread of its own: commands run synchronously there and must not hold up other remotes.
  auto queue = std::make_unique<TThreadMessageQueue>(Instance(), tpLower, false, ClassType().Name());
  if (const Ref<IObservable> instance = Supports<IObservable>(Instance())) queue->BeginObserve(instance.Get());
  // Tells the callbacks where to post. The release store makes the handle visible to the library's
  // thread, which loads it in Post().
  fCallbackInfo.MessageHandle.store(queue->GetHandle(), std::memory_order_release);
  return queue;
}

// Fits the table to the playout configuration. Players that remain keep their settings, new ones
// get the defaults and surplus ones are dropped. Negative or missing counts become 0: two
// playlists with a PlayerCount of {3} give rows of 3 and 0 players.
void TAirenceRemote::UpdatePlayerConfig() {
  const TPlayoutConfig config = Instance()->GetPlayoutConfig();
  fPlayerConfig.resize(std::size_t(std::max(config.PlaybackControlCount, 0)));
  for (std::size_t i = 0; i < fPlayerConfig.size(); ++i)
    fPlayerConfig[i].resize(std::size_t(i < config.PlayerCount.size() ? std::max(config.PlayerCount[i], 0) : 0));
}

// The reference points into the table and is valid only until UpdatePlayerConfig() resizes it, so
// callers use it under their guard. The error text counts from 1: playlist 0, player 4 is reported
// as "1-5".
TAirencePlayerConfig& TAirenceRemote::PlayerConfig(int iPlaylist, int iPlayer) {
  if (iPlaylist < 0 || iPlaylist >= int(fPlayerConfig.size()) || iPlayer < 0 ||
      iPlayer >= int(fPlayerConfig[std::size_t(iPlaylist)].size()))
    throw ERangeError(FormatText(Translate("Invalid player %d-%d"), {iPlaylist + 1, iPlayer + 1}));
  return fPlayerConfig[std::size_t(iPlaylist)][std::size_t(iPlayer)];
}

// Serves the on and the off table alike. Signal 1 is in slot 0, and numbers outside 1 to 39 throw
// before the table is touched.
QString& TAirenceRemote::SwitchCommand(std::array<QString, AIRENCE_SW_MAX>& iTable, int iIndex) {
  if (iIndex < AIRENCE_SW_MIN || iIndex > AIRENCE_SW_MAX)
    throw ERangeError(FormatText(Translate("Invalid switch %d"), {iIndex}));
  return iTable[std::size_t(iIndex - 1)];
}

// The state's number is the index. The check matters because scripts or messages can bring in a
// number that is no valid state.
TAirenceLEDConfig& TAirenceRemote::LEDConfig(TPlayerState iState) {
  if (int(iState) < 0 || std::size_t(iState) >= fCartwallLEDConfig.size())
    throw ERangeError(FormatText(Translate("Invalid player state %d"), {int(iState)}));
  return fCartwallLEDConfig[std::size_t(iState)];
}

int TAirenceRemote::GetPlayerUSBChannel(int iPlaylist, int iPlayer) {
  // The lookup may throw ERangeError; the guard is released on that path too.
  TReadGuard guard(*this);
  return PlayerConfig(iPlaylist, iPlayer).USBChannel;
}

void TAirenceRemote::SetPlayerUSBChannel(int iPlaylist, int iPlayer, int iValue) {
  TUpdateGuard guard(*this);
  // Passes kRestartChanged along with the field, as the other setters here do that store a
  // setting.
  SetField(PlayerConfig(iPlaylist, iPlayer).USBChannel, kRestartChanged, iValue);
}

TAirencePlayerOptions TAirenceRemote::GetPlayerOptions(int iPlaylist, int iPlayer) {
  TReadGuard guard(*this);
  return PlayerConfig(iPlaylist, iPlayer).Options;
}

void TAirenceRemote::SetPlayerOptions(int iPlaylist, int iPlayer, TAirencePlayerOptions iValue) {
  TUpdateGuard guard(*this);
  SetField(PlayerConfig(iPlaylist, iPlayer).Options, kRestartChanged, iValue);
}

QString TAirenceRemote::GetSwitchOnCommand(int iIndex) {
  TReadGuard guard(*this);
  return SwitchCommand(fSwitchOnCommand, iIndex);
}

void TAirenceRemote::SetSwitchOnCommand(int iIndex, const QString& iValue) {
  TUpdateGuard guard(*this);
  SetField(SwitchCommand(fSwitchOnCommand, iIndex), kRestartChanged, iValue);
}

QString TAirenceRemote::GetSwitchOffCommand(int iIndex) {
  TReadGuard guard(*this);
  return SwitchCommand(fSwitchOffCommand, iIndex);
}

void TAirenceRemote::SetSwitchOffCommand(int iIndex, const QString& iValue) {
  TUpdateGuard guard(*this);
  SetField(SwitchCommand(fSwitchOffCommand, iIndex), kRestartChanged, iValue);
}

TAirenceColor TAirenceRemote::GetCartwalLEDColor(TPlayerState iState) {
  TReadGuard guard(*this);
  return LEDConfig(iState).Color;
}

void TAirenceRemote::SetCartwallLEDColor(TPlayerState iState, TAirenceColor iValue) {
  TUpdateGuard guard(*this);
  SetField(LEDConfig(iState).Color, kRestartChanged, iValue);
}

bool TAirenceRemote::GetCartwalLEDBlink(TPlayerState iState) {
  TReadGuard guard(*this);
  return LEDConfig(iState).Blink;
}

void TAirenceRemote::SetCartwallLEDBlink(TPlayerState iState, bool iValue) {
  TUpdateGuard guard(*this);
  SetField(LEDConfig(iState).Blink, kRestartChanged, iValue);
}

TAirenceBlinkSpeed TAirenceRemote::GetCartwalLEDBlinkSpeed(TPlayerState iState) {
  TReadGuard guard(*this);
  return LEDConfig(iState).BlinkSpeed;
}

void TAirenceRemote::SetCartwallLEDBlinkSpeed(TPlayerState iState, TAirenceBlinkSpeed iValue) {
  TUpdateGuard guard(*this);
  SetField(LEDConfig(iState).BlinkSpeed, kRestartChanged, iValue);
}

TAirenceColor TAirenceRemote::GetCartwalLEDBlinkColor(TPlayerState iState) {
  TReadGuard guard(*this);
  return LEDConfig(iState).BlinkColor;
}

void TAirenceRemote::SetCartwallLEDBlinkColor(TPlayerState iState, TAirenceColor iValue) {
  TUpdateGuard guard(*this);
  SetField(LEDConfig(iState).BlinkColor, kRestartChanged, iValue);
}

// fLibrary stays set after DoDeactivate(), so the pointer alone does not tell whether the console
// is open; fOpen does.
const TAirenceLibrary& TAirenceRemote::ActiveLibrary() {
  // Before the console was opened there may be no library to call at all.
  if (!fOpen.load(std::memory_order_acquire) || !fLibrary)
    throw Exception(FormatText(Translate("%s: not active"), {ClassInfo().ClassDescription()}));
  return *fLibrary;
}

void TAirenceRemote::SetLED(int iNumber, TAirenceColor iColor) {
  TReadGuard guard(*this);
  ActiveLibrary().SetLed(iNumber, iColor);
}

void TAirenceRemote::SetLEDBlink(int iNumber, TAirenceColor iOnColor, TAirenceColor iOffColor,
                                 TAirenceBlinkSpeed iSpeed) {
  TReadGuard guard(*this);
  ActiveLibrary().SetLedBlink(iNumber, iOnColor, iOffColor, iSpeed);
}

void TAirenceRemote::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TBaseRemote::SaveToConfigValues(oValues);
  // Fits the table first, so that keys are written for exactly the players configured now.
  UpdatePlayerConfig();
  for (std::size_t p = 0; p < fPlayerConfig.size(); ++p)
    for (std::size_t n = 0; n < fPlayerConfig[p].size(); ++n) {
      const TAirencePlayerConfig& player = fPlayerConfig[p][n];
      oValues->WriteInteger(PlayerKey(int(p), int(n), QStringLiteral("USBChannel")), player.USBChannel);
      for (const TAirencePlayerOption option : {apoPFL, apoUsePause})
        oValues->WriteOnOff(PlayerKey(int(p), int(n), TEnum<TAirencePlayerOption>::ToKey(option)),
                            player.Options.Contains(option));
    }
  for (int s = AIRENCE_SW_MIN; s <= AIRENCE_SW_MAX; ++s) {
    // Only commands that are set get a key, which spares the configuration up to 78 blank entries
    // for the 39 signals.
    if (const QString& on = fSwitchOnCommand[std::size_t(s - 1)]; !on.isEmpty())
      oValues->WriteString(QStringLiteral("Switch_%1_On").arg(s), on);
    if (const QString& off = fSwitchOffCommand[std::size_t(s - 1)]; !off.isEmpty())
      oValues->WriteString(QStringLiteral("Switch_%1_Off").arg(s), off);
  }
  oValues->WriteOnOff(QStringLiteral("CartwallEnabled"), fCartwallEnabled);
  oValues->WriteString(QStringLiteral("CartwallButtons"), TEnum<TAirenceCartwallButtons>::ToKey(fCartwallButtons));
  // Each lamp has four keys that begin with "Cartwall" and the key of its state.
  // LoadFromConfigValues() has to build the same names.
  for (const TPlayerState state : kAirencePlayerStates) {
    const QString prefix = QStringLiteral("Cartwall") + TEnum<TPlayerState>::ToKey(state);
    const TAirenceLEDConfig& led = LEDConfig(state);
    oValues->WriteString(prefix + QStringLiteral("Color"), TEnum<TAirenceColor>::ToKey(led.Color));
    oValues->WriteOnOff(prefix + QStringLiteral("Blink"), led.Blink);
    oValues->WriteString(prefix + QStringLiteral("BlinkSpeed"), TEnum<TAirenceBlinkSpeed>::ToKey(led.BlinkSpeed));
    oValues->WriteString(prefix + QStringLiteral("BlinkColor"), TEnum<TAirenceColor>::ToKey(led.BlinkColor));
  }
  oValues->WriteInteger(QStringLiteral("ReadMode"), fReadMode);
  oValues->WriteOnOff(QStringLiteral("EnableLogging"), fEnableLogging);
}

void TAirenceRemote::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseRemote::LoadFromConfigValues(iValues);
  // The table needs its current size before the loop, or new players would not be read.
  UpdatePlayerConfig();
  for (std::size_t p = 0; p < fPlayerConfig.size(); ++p)
    for (std::size_t n = 0; n < fPlayerConfig[p].size(); ++n) {
      TAirencePlayerConfig& player = fPlayerConfig[p][n];
      player.USBChannel = iValues->ReadInteger(PlayerKey(int(p), int(n), QStringLiteral("USBChannel")), 0);
      // Starts empty and adds each option unless it is stored as off. A missing key therefore
      // means on, in line with DefaultAirencePlayerOptions.
      player.Options = {};
      for (const TAirencePlayerOption option : {apoPFL, apoUsePause})
        if (iValues->ReadOnOff(PlayerKey(int(p), int(n), TEnum<TAirencePlayerOption>::ToKey(option)), true))
          player.Options.Include(option);
    }
  for (int s = AIRENCE_SW_MIN; s <= AIRENCE_SW_MAX; ++s) {
    fSwitchOnCommand[std::size_t(s - 1)] = iValues->ReadString(QStringLiteral("Switch_%1_On").arg(s));
    fSwitchOffCommand[std::size_t(s - 1)] = iValues->ReadString(QStringLiteral("Switch_%1_Off").arg(s));
  }
  // The current value serves as the default, so a missing key changes nothing.
  fCartwallEnabled = iValues->ReadOnOff(QStringLiteral("CartwallEnabled"), fCartwallEnabled);
  // Here a missing or unknown key gives acbAButtons and not the current value.
  fCartwallButtons =
      TEnum<TAirenceCartwallButtons>::FromKey(iValues->ReadString(QStringLiteral("CartwallButtons")), acbAButtons);
  for (const TPlayerState state : kAirencePlayerStates) {
    const QString prefix = QStringLiteral("Cartwall") + TEnum<TPlayerState>::ToKey(state);
    TAirenceLEDConfig& led = LEDConfig(state);
    // The current lamp settings are the fallback, so on a new remote the constructor's defaults
    // stand where nothing is stored.
    led.Color = TEnum<TAirenceColor>::FromKey(iValues->ReadString(prefix + QStringLiteral("Color")), led.Color);
    led.Blink = iValues->ReadOnOff(prefix + QStringLiteral("Blink"), led.Blink);
    led.BlinkSpeed =
        TEnum<TAirenceBlinkSpeed>::FromKey(iValues->ReadString(prefix + QStringLiteral("BlinkSpeed")), led.BlinkSpeed);
    led.BlinkColor =
        TEnum<TAirenceColor>::FromKey(iValues->ReadString(prefix + QStringLiteral("BlinkColor")), led.BlinkColor);
  }
  fReadMode = iValues->ReadInteger(QStringLiteral("ReadMode"), fReadMode);
  fEnableLogging = iValues->ReadOnOff(QStringLiteral("EnableLogging"), fEnableLogging);
}

void TAirenceRemote::DoActivate() {
  TBaseRemote::DoActivate();
  // The library is kept after the first successful load. After a failure the pointer stays null
  // and the next activation tries again.
  if (!fLibrary) fLibrary = LoadAirenceLibrary();
  if (!fLibrary) throw Exception(FormatText(Translate("Error loading %s"), {QString::fromLatin1(kLibraryName)}));
  // A failed open throws before fOpen is set, so DoDeactivate() will find nothing to close.
  CheckAirenceResult("airenceOpen", fLibrary->Open());
  fOpen.store(true, std::memory_order_release);
  fLibrary->EnableLogging(fEnableLogging ? 1 : 0);
  fLibrary->SetReadMode(fReadMode);
  // From here on events may arrive at any time on the library's thread, with fCallbackInfo as
  // their only link to this object.
  fLibrary->SetControlSignalChangeCB(ControlSignalChangeCallback, &fCallbackInfo);
  fLibrary->SetEncoderChangeCB(EncoderChangeCallback, &fCallbackInfo);
  // Darkens the whole console first, so that no lamp keeps an earlier colour; the cart lamps are
  // then lit one by one.
  fLibrary->SetLed(AIRENCE_LED_ALL, acNone);
  const Ref<IPlayoutInstance> playout = Supports<IPlayoutInstance>(Instance());
  fCartwallControl = playout ? Supports<ICartwallControl>(playout->GetCartwallControl()) : Ref<ICartwallControl>();
  // Reset before the early return: with a count of 0, AirenceCartPlayerToLED() gives -1 for every
  // player, so without a cartwall no cart lamp is lit.
  fCartPlayerCount = 0;
  if (!fCartwallControl) return;
  fCartPlayerCount = fCartwallControl->GetPlayerCount();
  TPlayerStateArray states;
  fCartwallControl->GetActivePagePlayerStates(states);
  // The array is indexed by player number from 1, and both limits are needed: with 24 players but
  // only 17 slots the loop ends after player 16.
  for (int q = 1; q <= fCartPlayerCount && q < int(states.size()); ++q) UpdateCartLED(q, states[std::size_t(q)]);
  // Later state changes arrive as messages on this queue and reach UpdateCartLED() through
  // DoProcessMessage().
  if (TMessageQueue* queue = MessageQueue()) queue->BeginObserve(fCartwallControl.Get());
}

void TAirenceRemote::DoDeactivate() {
  TBaseRemote::DoDeactivate();
  // The queue has to stop observing while fCartwallControl still holds the object, hence before
  // the reference is cleared.
  if (fCartwallControl)
    if (TMessageQueue* queue = MessageQueue()) queue->EndObserve(fCartwallControl.Get());
  fCartwallControl = {};
  // The exchange lets the shutdown run once per successful open. If the console was never opened,
  // fLibrary may be null and must not be used.
  if (!fOpen.exchange(false, std::memory_order_acq_rel)) return;
  // Lamps and callbacks are dealt with while the console is still open. The callbacks are cleared
  // before Close(), so none stays registered with a pointer to this object.
  fLibrary->SetLed(AIRENCE_LED_ALL, acNone);
  fLibrary->ClearControlSignalChangeCB();
  fLibrary->ClearEncoderChangeCB();
  fLibrary->Close();
}

int TAirenceRemote::CartPlayerToLED(int iPlayer) {
  // With the cartwall switched off no player has a lamp, and UpdateCartLED() then leaves the
  // console alone.
  return fCartwallEnabled ? AirenceCartPlayerToLED(fCartwallButtons, fCartPlayerCount, iPlayer) : -1;
}

int TAirenceRemote::SwitchToCartPlayer(int iSwitch) {
  return fCartwallEnabled ? AirenceSwitchToCartPlayer(fCartwallButtons, iSwitch) : -1;
}

void TAirenceRemote::UpdateCartLED(int iPlayer, TPlayerState iState) {
  const int led = CartPlayerToLED(iPlayer);
  // Players without a lamp come back as -1 and end here. The check of fOpen keeps late state
  // messages from using the library after the console was closed.
  if (led < 1 || led > AIRENCE_SW_LED_COUNT || !fOpen.load(std::memory_order_acquire)) return;
  const TAirenceLEDConfig& config = LEDConfig(iState);
  // A blinking lamp changes between Color and BlinkColor: by default an error alternates quickly
  // between red and yellow.
  if (config.Blink)
    fLibrary->SetLedBlink(led, config.Color, config.BlinkColor, config.BlinkSpeed);
  else
    fLibrary->SetLed(led, config.Color);
}

// Signals without a command arrive here with an empty string and are ignored. Callers release
// their guard first, so a command is free to change this remote's own settings.
void TAirenceRemote::Execute(const QString& iCommand) {
  if (iCommand.isEmpty()) return;
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController()) controller->ExecuteCommand(iCommand);
}

void TAirenceRemote::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseRemote::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  if (type == kControlSignalChange) {
    // The items are in the order in which the callbacks packed them: signal and state here,
    // direction and value for the encoder.
    ControlSignalChanged(iMessage->GetData(0).toInt(), iMessage->GetData(1).toBool());
  } else if (type == kEncoderChange) {
    EncoderChanged(iMessage->GetData(0).toInt(), iMessage->GetData(1).toInt());
  } else if (type == kCartwallPlayerStateChange) {
    // Item 0 is the player and item 2 its new state, so a message with fewer than three items is
    // ignored.
    if (fCartwallEnabled && iMessage->GetDataCount() >= 3)
      UpdateCartLED(iMessage->GetData(0).toInt(), TPlayerState(iMessage->GetData(2).toInt()));
  }
}

// Runs the command configured for the signal first and then its built-in effect: player commands
// for the USB contacts, a cart click for a lit switch. Both can happen for the same signal.
void TAirenceRemote::ControlSignalChanged(int iSignal, bool iState) {
  if (Instance()->GetOptions().Contains(goDebugMode))
    if (const Ref<ILogger> logger = Instance()->GetLogger())
      logger->SystemLog(lcInfo,
                        FormatText(QStringLiteral("Airence: signal %d is now %s"),
                                   {iSignal, iState ? QStringLiteral("on") : QStringLiteral("off")}),
                        false);
  // Keeps the table index below within bounds; the logging above still shows such a signal.
  if (iSignal < AIRENCE_SW_MIN || iSignal > AIRENCE_SW_MAX) return;
  QString switchCommand;
  {
    TReadGuard guard(*this);
    // Copied under the guard and executed after its release, as a command may take long or come
    // back to this object.
    switchCommand = (iState ? fSwitchOnCommand : fSwitchOffCommand)[std::size_t(iSignal - 1)];
  }
  Execute(switchCommand);
  if (iSignal >= AIRENCE_SW_USB1_FADERSTART && iSignal <= AIRENCE_SW_USB4_CUE) {
    // Each channel has three signals in a row, fader start, ON and CUE. Signal 32 is 5 above the
    // first, so 5 / 3 + 1 = 2 and 5 % 3 = 2: the CUE contact of USB 2.
    const int channel = (iSignal - AIRENCE_SW_USB1_FADERSTART) / 3 + 1;
    const int contact = (iSignal - AIRENCE_SW_USB1_FADERSTART) % 3;
    auto& status = fFaderStatus[std::size_t(channel - 1)];
    // The old fader state has to be taken before the update. START and STOP follow only from a
    // change, so a repeated report of the same state sends neither.
    const bool wasStarted = status[0];
    status[std::size_t(contact)] = iState;
    // Collected under the guard and executed after it, so that no command runs while the player
    // table is being read.
    QStringList commands;
    {
      TReadGuard guard(*this);
      // Several players may share a channel, and each of them gets its own command.
      for (std::size_t p = 0; p < fPlayerConfig.size(); ++p)
        for (std::size_t n = 0; n < fPlayerConfig[p].size(); ++n) {
          const TAirencePlayerConfig& player = fPlayerConfig[p][n];
          // The channel is 1 to 4 here, so a player set to 0 never matches.
          if (player.USBChannel != channel) continue;
          // Commands count from 1: playlist 0, player 1 with its fader opened gives "PLAYER 1-2
          // START".
          const QString name = QStringLiteral("PLAYER %1-%2 ").arg(p + 1).arg(n + 1);
          // The ON contact, number 1, matches none of these branches: its state is recorded, but
          // it sends no player command.
          if (!wasStarted && status[0])
            commands.append(name + QStringLiteral("START"));
          else if (wasStarted && !status[0])
            commands.append(name + (player.Options.Contains(apoUsePause) ? QStringLiteral("PAUSE/STOP")
                                                                          : QStringLiteral("STOP")));
          else if (contact == 2 && player.Options.Contains(apoPFL))
            commands.append(name + (iState ? QStringLiteral("PFL ON") : QStringLiteral("PFL OFF")));
        }
    }
    for (const QString& command : commands) Execute(command);
    // The USB contacts lie above the lit switches and cannot click a cart.
    return;
  }
  // A cart is clicked when the switch goes down. Its release has no effect beyond the off command
  // above.
  if (!iState) return;
  int cartPlayer = -1;
  {
    TReadGuard guard(*this);
    // The encoder and NonStop signals are above the 24 lit switches and give -1, as does every
    // switch while the cartwall is off.
    cartPlayer = SwitchToCartPlayer(iSignal);
  }
  // With the buttons used top to bottom, switch 6 sends "CARTWALL 11 CLICK".
  if (cartPlayer > 0) Execute(QStringLiteral("CARTWALL %1 CLICK").arg(cartPlayer));
}

// A turn has a direction instead of an on and off state, so the two command slots of signal 39
// serve the directions: on for 1, off for -1. Any other direction leaves the command empty.
void TAirenceRemote::EncoderChanged(int iDirection, int iValue) {
  QString command;
  {
    TReadGuard guard(*this);
    if (iDirection == 1)
      command = fSwitchOnCommand[std::size_t(AIRENCE_SW_ENCODER_TURN - 1)];
    else if (iDirection == -1)
      command = fSwitchOffCommand[std::size_t(AIRENCE_SW_ENCODER_TURN - 1)];
  }
  // The replacement works on the local copy, so the stored command keeps its placeholder: "X
  // $VALUE" with a value of 3 is posted as "X 3".
  PostRemoteCommand(command.replace(QStringLiteral("$VALUE"), QString::number(iValue)));
}
