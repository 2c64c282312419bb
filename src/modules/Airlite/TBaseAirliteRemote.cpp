/*
 * Connects a mixing console to playout through the Airlite library: console events turn into
 * remote commands, while player and cart states turn into lamps and track states. Activation opens
 * the connection and registers AirliteCallback, which packs each known event into a message and
 * posts it to the remote's queue. DoProcessMessage takes the messages from there, compares keys
 * and modules with their last known state and runs a command for each change. Player and cartwall
 * changes arrive through the same queue and go back out to the console. The settings are read and
 * written under guards, and fOpen tells whether the library may be called.
 */
#include "modules/Airlite/TBaseAirliteRemote.h"

#include "modules/Airlite/AirliteLibrary.h"
#include "modules/Playout/IPlaylistPlayerControl.h"

#include "Actions/IPlaybackControl.h"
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

namespace {

// These names tie EventMessage, which builds the messages, to DoProcessMessage, which picks its
// branch by comparing the type string. An event with a new name does nothing until both know it.
const QString kCtrlSwitch = QStringLiteral("AIRLITE_CB_CTRL_SWITCH");
const QString kStateOn = QStringLiteral("AIRLITE_CB_STATE_ON");
const QString kStateCue = QStringLiteral("AIRLITE_CB_STATE_CUE");
const QString kStateFader = QStringLiteral("AIRLITE_CB_STATE_FADER");
const QString kNonStop = QStringLiteral("AIRLITE_CB_NON_STOP");
const QString kMicOn = QStringLiteral("AIRLITE_CB_MIC_ON");
const QString kSilenceDetection = QStringLiteral("AIRLITE_CB_SILENCE_DETECTION");
const QString kStateModule = QStringLiteral("AIRLITE_CB_STATE_MODULE");

// Reads iCount consecutive 32-bit integers, so iData must point to at least that many. A flag is
// on when its value is exactly 1: the values 1, 0, 2 give true, false, false.
QVariantList Flags(const void* iData, int iCount) {
  QVariantList result;
  const auto* values = static_cast<const std::int32_t*>(iData);
  for (int i = 0; i < iCount; ++i) result.append(values[i] == 1);
  return result;
}

// The message of a console event; none for events the remote does not know.
Ref<IBaseMessage> EventMessage(const TAirliteEvent& iEvent) {
  // An event without data yields no message, as every case below reads through the pointer. The
  // values are copied into the message, so it doesn't depend on the event's memory once the
  // callback has returned.
  if (!iEvent.Data) return {};
  const auto value = [&] { return QVariantList{uint(*static_cast<const std::int32_t*>(iEvent.Data))}; };
  switch (iEvent.Id) {
    case 34:
      // The buttons come as one 16-bit word with a bit per button, unlike the other events, whose
      // values are 32 bits wide.
      return MakeRef<TBaseMessage>(kCtrlSwitch, QVariantList{uint(*static_cast<const std::uint16_t*>(iEvent.Data))}, 0);
    case 96:
      return MakeRef<TBaseMessage>(kStateOn, Flags(iEvent.Data, 8), 0);
    case 97:
      return MakeRef<TBaseMessage>(kStateCue, Flags(iEvent.Data, 11), 0);
    case 98:
      return MakeRef<TBaseMessage>(kStateFader, Flags(iEvent.Data, 8), 0);
    case 101:
      return MakeRef<TBaseMessage>(kNonStop, value(), 0);
    case 102:
      return MakeRef<TBaseMessage>(kMicOn, value(), 0);
    case 105:
      return MakeRef<TBaseMessage>(kSilenceDetection, value(), 0);
    case 106:
      return MakeRef<TBaseMessage>(kStateModule, Flags(iEvent.Data, 8), 0);
    default:
      return {};
  }
}

// The library's callback, on its thread: it only logs in debug mode and posts.
void AirliteCallback(const TAirliteEvent* iEvent, void* iUser) {
  // The user pointer is the fCallbackInfo given at registration, so the remote owning it has to
  // outlive the registration. DoDeactivate unregisters the callback before it closes the handle.
  if (!iEvent) return;
  auto& info = *static_cast<TAirliteCallbackInfo*>(iUser);
  const Ref<IBaseMessage> message = EventMessage(*iEvent);
  // Events that EventMessage doesn't know are logged too, with id, type and pointer, but then
  // nothing is posted.
  if (info.Instance->GetOptions().Contains(goDebugMode))
    if (const Ref<ILogger> logger = info.Instance->GetLogger()) {
      QString text = QStringLiteral("Airlite callback, id %1, type %2, data ptr %3")
                         .arg(uint(std::uint8_t(iEvent->Id)))
                         .arg(int(std::int8_t(iEvent->Type)))
                         .arg(quintptr(iEvent->Data) & 0xFFFFFFFFu, 8, 16, QLatin1Char('0'));
      if (message) text += QLatin1Char('\n') + message->GetInfo();
      logger->SystemLog(lcDebug, text, false);
    }
  // The queue is addressed by its handle rather than by a pointer. The acquire load pairs with the
  // release store in CreateMessageQueue.
  if (message)
    if (const Ref<IMessageDispatcher> dispatcher = info.Instance->GetMessageDispatcher())
      dispatcher->PostMessage(info.MessageHandle.load(std::memory_order_acquire), message);
}

// Playlist and player go into the key counted from 0, so the first player's channel is stored as
// "Player_0_0_USBChannel". Commands and error texts count from 1 instead, and changing the base
// here would orphan stored settings.
QString PlayerKey(int iPlaylist, int iPlayer, const QString& iName) {
  return QStringLiteral("Player_%1_%2_%3").arg(iPlaylist).arg(iPlayer).arg(iName);
}

// Both saving and loading walk this list, so an option missing here would be neither stored nor
// restored.
constexpr TAirlitePlayerOption kOptions[] = {apoPFL, apoUsePause, apoTrackState};

}  // namespace

// Maps a cart player, counted from 1, to its button lamp, also counted from 1, or to -1 if it has
// none. iRows is the number of buttons per row; row A starts at lamp 1 and row B at lamp 9,
// however short row A is. AirliteSwitchToCartPlayer is the inverse, and the two must change
// together.
int AirliteCartPlayerToLED(TAirliteCartwallButtons iButtons, int iRows, int iPlayer) {
  if (iPlayer < 1) return -1;
  switch (iButtons) {
    case acbAButtons:
      return iPlayer <= iRows ? iPlayer : -1;
    case acbBButtons:
      return iPlayer <= iRows ? iPlayer + 8 : -1;
    case acbAandBButtonsVertical:
      // Vertical order fills row A first and then row B. With 6 buttons per row, cart 6 is lamp 6,
      // cart 7 is 7 - 6 + 8 = 9, cart 12 is lamp 14 and cart 13 has none.
      if (iPlayer <= iRows) return iPlayer;
      // Row B has as many buttons as row A: later carts have none.
      return iPlayer <= 2 * iRows ? iPlayer - iRows + 8 : -1;
    case acbAandBButtonsHorizontal:
      if (iPlayer > 2 * iRows) return -1;
      // Horizontal order alternates between the rows: odd carts go to row A, even ones to row B.
      // Cart 3 gets lamp (3 + 1) / 2 = 2 and cart 4, right beside it in row B, gets 4 / 2 + 8 =
      // 10.
      return iPlayer % 2 == 1 ? (iPlayer + 1) / 2 : iPlayer / 2 + 8;
  }
  return -1;
}

// Turns a button number back into the cart player it starts, or -1. With 6 buttons per row,
// buttons 7 and 8 belong to neither row and give -1 in every layout.
int AirliteSwitchToCartPlayer(TAirliteCartwallButtons iButtons, int iRows, int iButton) {
  const bool rowA = iButton >= 1 && iButton <= iRows;
  const bool rowB = iButton >= 9 && iButton <= iRows + 8;
  switch (iButtons) {
    case acbAButtons:
      return rowA ? iButton : -1;
    case acbBButtons:
      return rowB ? iButton - 8 : -1;
    case acbAandBButtonsVertical:
      // With 6 buttons per row, button 9 gives cart 9 + 6 - 8 = 7, the first one after row A.
      return rowA ? iButton : rowB ? iButton + iRows - 8 : -1;
    case acbAandBButtonsHorizontal:
      // Row A yields the odd carts and row B the even ones: button 2 gives cart 3, button 10 gives
      // cart 4.
      return rowA ? 2 * iButton - 1 : rowB ? 2 * (iButton - 8) : -1;
  }
  return -1;
}

const TInstanceObjectClass& TBaseAirliteRemote::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TBaseAirliteRemote, TBaseRemote>(QStringLiteral("TBaseAirliteRemote"), {});
  return info;
}

TBaseAirliteRemote::TBaseAirliteRemote(const Ref<IInstanceData>& iInstance, const TAirliteModelConfig& iModel,
                                       int iSendPort, int iReceivePort)
    : TBaseRemote(iInstance), fModelConfig(iModel), fReceivePort(iReceivePort), fSendPort(iSendPort) {
  // A plain pointer is stored here for the callback; the queue handle follows in
  // CreateMessageQueue.
  fCallbackInfo.Instance = iInstance.Get();
  // Default lamps by player state, in the order colour, blink, blink colour, speed. States not
  // listed keep the value-initialized entry, and the stored configuration can override each field
  // later. The blink colour and speed have no effect while Blink is false.
  LEDConfig(psLoaded) = {alcGreen, false, alcNone, albsSlow};
  LEDConfig(psPlaying) = {alcRed, false, alcNone, albsNormal};
  LEDConfig(psFading) = {alcRed, false, alcNone, albsNormal};
  LEDConfig(psEOF) = {alcGreen, false, alcNone, albsSlow};
  LEDConfig(psError) = {alcRed, true, alcNone, albsFast};
  LEDConfig(psPaused) = {alcGreen, false, alcNone, albsNormal};
  LEDConfig(psStopped) = {alcGreen, false, alcNone, albsNormal};
  LEDConfig(psFlashEOF) = {alcRed, true, alcNone, albsNormal};
  UpdatePlayerConfig();
}

TBaseAirliteRemote::~TBaseAirliteRemote() {
  // This has to happen here and not in the base class: after this body the members are destroyed,
  // and virtual calls no longer reach this class's overrides such as DoDeactivate.
  StopBeforeDestruction();
}

std::unique_ptr<TMessageQueue> TBaseAirliteRemote::CreateMessageQueue() {
  // A thread of its own: commands run synchronously there and must not hold up other remotes.
  auto queue = std::make_unique<TThreadMessageQueue>(Instance(), tpLower, false, ClassType().Name());
  // Lets the queue receive the instance's own notifications where the instance can be observed.
  if (const Ref<IObservable> instance = Supports<IObservable>(Instance())) queue->BeginObserve(instance.Get());
  // Published before the queue is returned; until then the callback would post to handle 0. The
  // release store makes the value visible to the library's thread.
  fCallbackInfo.MessageHandle.store(queue->GetHandle(), std::memory_order_release);
  return queue;
}

// Fits the table to the playout's current playlists and players. Resizing keeps the settings of
// players that remain, adds defaults for new ones and drops the rest. Negative counts become 0,
// and a playlist without an entry in PlayerCount gets no players: 3 playlists with counts 2 and 4
// give rows of 2, 4 and 0. References into the table may be invalid afterwards.
void TBaseAirliteRemote::UpdatePlayerConfig() {
  const TPlayoutConfig config = Instance()->GetPlayoutConfig();
  fPlayerConfig.resize(std::size_t(std::max(config.PlaybackControlCount, 0)));
  for (std::size_t i = 0; i < fPlayerConfig.size(); ++i)
    fPlayerConfig[i].resize(std::size_t(i < config.PlayerCount.size() ? std::max(config.PlayerCount[i], 0) : 0));
}

// Bounds-checked access for the property methods, with indices from 0 and an error text that
// counts from 1. The result refers into fPlayerConfig, so callers hold their guard while using it
// and don't keep it beyond that.
TAirlitePlayerConfig& TBaseAirliteRemote::PlayerConfig(int iPlaylist, int iPlayer) {
  if (iPlaylist < 0 || iPlaylist >= int(fPlayerConfig.size()) || iPlayer < 0 ||
      iPlayer >= int(fPlayerConfig[std::size_t(iPlaylist)].size()))
    throw ERangeError(FormatText(Translate("Invalid player %d-%d"), {iPlaylist + 1, iPlayer + 1}));
  return fPlayerConfig[std::size_t(iPlaylist)][std::size_t(iPlayer)];
}

// Serves the on and the off table alike; the caller passes the one it wants and holds the guard
// while it uses the reference.
QString& TBaseAirliteRemote::SwitchCommand(std::array<QString, kAirliteSwitchCount>& iTable, TAirliteSwitch iIndex) {
  if (int(iIndex) < 0 || int(iIndex) >= kAirliteSwitchCount)
    throw ERangeError(FormatText(Translate("Invalid switch %d"), {int(iIndex)}));
  return iTable[std::size_t(iIndex)];
}

// The state's numeric value is the array index, which works because the array has one entry for
// each value of the enumeration and those values run from 0.
TAirliteLEDConfig& TBaseAirliteRemote::LEDConfig(TPlayerState iState) {
  if (int(iState) < 0 || std::size_t(iState) >= fCartwallLEDConfig.size())
    throw ERangeError(FormatText(Translate("Invalid player state %d"), {int(iState)}));
  return fCartwallLEDConfig[std::size_t(iState)];
}

int TBaseAirliteRemote::GetPlayerUSBChannel(int iPlaylist, int iPlayer) {
  TReadGuard guard(*this);
  return PlayerConfig(iPlaylist, iPlayer).USBChannel;
}

void TBaseAirliteRemote::SetPlayerUSBChannel(int iPlaylist, int iPlayer, int iValue) {
  TUpdateGuard guard(*this);
  // The lookup comes first, so an invalid player throws before anything is changed. The other
  // indexed setters work in the same way.
  SetField(PlayerConfig(iPlaylist, iPlayer).USBChannel, kRestartChanged, iValue);
}

TAirlitePlayerOptions TBaseAirliteRemote::GetPlayerOptions(int iPlaylist, int iPlayer) {
  TReadGuard guard(*this);
  return PlayerConfig(iPlaylist, iPlayer).Options;
}

void TBaseAirliteRemote::SetPlayerOptions(int iPlaylist, int iPlayer, TAirlitePlayerOptions iValue) {
  TUpdateGuard guard(*this);
  SetField(PlayerConfig(iPlaylist, iPlayer).Options, kRestartChanged, iValue);
}

QString TBaseAirliteRemote::GetSwitchOnCommand(TAirliteSwitch iIndex) {
  TReadGuard guard(*this);
  return SwitchCommand(fSwitchOnCommand, iIndex);
}

void TBaseAirliteRemote::SetSwitchOnCommand(TAirliteSwitch iIndex, const QString& iValue) {
  TUpdateGuard guard(*this);
  SetField(SwitchCommand(fSwitchOnCommand, iIndex), kRestartChanged, iValue);
}

QString TBaseAirliteRemote::GetSwitchOffCommand(TAirliteSwitch iIndex) {
  TReadGuard guard(*this);
  return SwitchCommand(fSwitchOffCommand, iIndex);
}

void TBaseAirliteRemote::SetSwitchOffCommand(TAirliteSwitch iIndex, const QString& iValue) {
  TUpdateGuard guard(*this);
  SetField(SwitchCommand(fSwitchOffCommand, iIndex), kRestartChanged, iValue);
}

TAirliteColor TBaseAirliteRemote::GetCartwalLEDColor(TPlayerState iState) {
  TReadGuard guard(*this);
  return LEDConfig(iState).Color;
}

void TBaseAirliteRemote::SetCartwallLEDColor(TPlayerState iState, TAirliteColor iValue) {
  TUpdateGuard guard(*this);
  SetField(LEDConfig(iState).Color, kRestartChanged, iValue);
}

bool TBaseAirliteRemote::GetCartwalLEDBlink(TPlayerState iState) {
  TReadGuard guard(*this);
  return LEDConfig(iState).Blink;
}

void TBaseAirliteRemote::SetCartwallLEDBlink(TPlayerState iState, bool iValue) {
  TUpdateGuard guard(*this);
  SetField(LEDConfig(iState).Blink, kRestartChanged, iValue);
}

TAirliteBlinkSpeed TBaseAirliteRemote::GetCartwalLEDBlinkSpeed(TPlayerState iState) {
  TReadGuard guard(*this);
  return LEDConfig(iState).BlinkSpeed;
}

void TBaseAirliteRemote::SetCartwallLEDBlinkSpeed(TPlayerState iState, TAirliteBlinkSpeed iValue) {
  TUpdateGuard guard(*this);
  SetField(LEDConfig(iState).BlinkSpeed, kRestartChanged, iValue);
}

TAirliteColor TBaseAirliteRemote::GetCartwalLEDBlinkColor(TPlayerState iState) {
  TReadGuard guard(*this);
  return LEDConfig(iState).BlinkColor;
}

void TBaseAirliteRemote::SetCartwallLEDBlinkColor(TPlayerState iState, TAirliteColor iValue) {
  TUpdateGuard guard(*this);
  SetField(LEDConfig(iState).BlinkColor, kRestartChanged, iValue);
}

// Gate for the public lamp methods, which outside callers may use at any time: it throws while the
// connection is closed. Internal updates test fOpen themselves and return quietly instead.
const TAirliteLibrary& TBaseAirliteRemote::ActiveLibrary() {
  // Before the first connection there may be no library to call at all.
  if (!fOpen.load(std::memory_order_acquire) || !fLibrary)
    throw Exception(FormatText(Translate("%s: not active"), {ClassType().ClassDescription()}));
  return *fLibrary;
}

void TBaseAirliteRemote::SetLED(int iNumber, TAirliteColor iColor) {
  TReadGuard guard(*this);
  // Lamps count from 1 here and from 0 in the library, so number 9, the first of row B, is sent as
  // 8.
  ActiveLibrary().CtrlLed(fAirliteHandle, iNumber - 1, iColor);
}

void TBaseAirliteRemote::SetLEDBlink(int iNumber, TAirliteColor iOnColor, TAirliteColor iOffColor,
                                     TAirliteBlinkSpeed iSpeed) {
  TReadGuard guard(*this);
  ActiveLibrary().CtrlLedBlink(fAirliteHandle, iNumber - 1, iOnColor, iOffColor, iSpeed);
}

void TBaseAirliteRemote::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TBaseRemote::SaveToConfigValues(oValues);
  // The playout's player counts may have changed since the last resize, so the table is fitted
  // first and exactly the current players are written.
  UpdatePlayerConfig();
  for (std::size_t p = 0; p < fPlayerConfig.size(); ++p)
    for (std::size_t n = 0; n < fPlayerConfig[p].size(); ++n) {
      const TAirlitePlayerConfig& player = fPlayerConfig[p][n];
      oValues->WriteInteger(PlayerKey(int(p), int(n), QStringLiteral("USBChannel")), player.USBChannel);
      for (const TAirlitePlayerOption option : kOptions)
        oValues->WriteOnOff(PlayerKey(int(p), int(n), TEnum<TAirlitePlayerOption>::ToKey(option)),
                            player.Options.Contains(option));
    }
  for (int s = 0; s < kAirliteSwitchCount; ++s) {
    const QString key = TEnum<TAirliteSwitch>::ToKey(TAirliteSwitch(s));
    // Empty commands are left out to keep the configuration short.
    if (const QString& on = fSwitchOnCommand[std::size_t(s)]; !on.isEmpty())
      oValues->WriteString(QStringLiteral("Switch_%1_On").arg(key), on);
    if (const QString& off = fSwitchOffCommand[std::size_t(s)]; !off.isEmpty())
      oValues->WriteString(QStringLiteral("Switch_%1_Off").arg(key), off);
  }
  oValues->WriteOnOff(QStringLiteral("CartwallEnabled"), fCartwallEnabled);
  oValues->WriteInteger(QStringLiteral("CartwallUSBChannel"), fCartwallUSBChannel);
  oValues->WriteString(QStringLiteral("CartwallButtons"), TEnum<TAirliteCartwallButtons>::ToKey(fCartwallButtons));
  for (const TPlayerState state : kAirlitePlayerStates) {
    const QString prefix = QStringLiteral("Cartwall") + TEnum<TPlayerState>::ToKey(state);
    const TAirliteLEDConfig& led = LEDConfig(state);
    oValues->WriteString(prefix + QStringLiteral("Color"), TEnum<TAirliteColor>::ToKey(led.Color));
    oValues->WriteOnOff(prefix + QStringLiteral("Blink"), led.Blink);
    oValues->WriteString(prefix + QStringLiteral("BlinkSpeed"), TEnum<TAirliteBlinkSpeed>::ToKey(led.BlinkSpeed));
    oValues->WriteString(prefix + QStringLiteral("BlinkColor"), TEnum<TAirliteColor>::ToKey(led.BlinkColor));
  }
  oValues->WriteString(QStringLiteral("Host"), fHost);
  oValues->WriteInteger(QStringLiteral("SendPort"), fSendPort);
  oValues->WriteInteger(QStringLiteral("ReceivePort"), fReceivePort);
}

// Reads the same keys that SaveToConfigValues writes, so a key renamed in one has to be renamed in
// the other. The table is sized first, because settings are read for existing entries alone.
void TBaseAirliteRemote::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseRemote::LoadFromConfigValues(iValues);
  UpdatePlayerConfig();
  for (std::size_t p = 0; p < fPlayerConfig.size(); ++p)
    for (std::size_t n = 0; n < fPlayerConfig[p].size(); ++n) {
      TAirlitePlayerConfig& player = fPlayerConfig[p][n];
      player.USBChannel = iValues->ReadInteger(PlayerKey(int(p), int(n), QStringLiteral("USBChannel")), 0);
      // Options are built up from nothing, so those set before don't survive. An option missing
      // from the configuration falls back to DefaultAirlitePlayerOptions.
      player.Options = {};
      for (const TAirlitePlayerOption option : kOptions)
        if (iValues->ReadOnOff(PlayerKey(int(p), int(n), TEnum<TAirlitePlayerOption>::ToKey(option)),
                               DefaultAirlitePlayerOptions.Contains(option)))
          player.Options.Include(option);
    }
  for (int s = 0; s < kAirliteSwitchCount; ++s) {
    const QString key = TEnum<TAirliteSwitch>::ToKey(TAirliteSwitch(s));
    fSwitchOnCommand[std::size_t(s)] = iValues->ReadString(QStringLiteral("Switch_%1_On").arg(key));
    fSwitchOffCommand[std::size_t(s)] = iValues->ReadString(QStringLiteral("Switch_%1_Off").arg(key));
  }
  fCartwallEnabled = iValues->ReadOnOff(QStringLiteral("CartwallEnabled"), fCartwallEnabled);
  fCartwallUSBChannel = iValues->ReadInteger(QStringLiteral("CartwallUSBChannel"), 0);
  fCartwallButtons =
      TEnum<TAirliteCartwallButtons>::FromKey(iValues->ReadString(QStringLiteral("CartwallButtons")), acbAButtons);
  for (const TPlayerState state : kAirlitePlayerStates) {
    const QString prefix = QStringLiteral("Cartwall") + TEnum<TPlayerState>::ToKey(state);
    TAirliteLEDConfig& led = LEDConfig(state);
    // Each lamp field passes its present value as the fallback, so a configuration without these
    // keys keeps the constructor's defaults.
    led.Color = TEnum<TAirliteColor>::FromKey(iValues->ReadString(prefix + QStringLiteral("Color")), led.Color);
    led.Blink = iValues->ReadOnOff(prefix + QStringLiteral("Blink"), led.Blink);
    led.BlinkSpeed =
        TEnum<TAirliteBlinkSpeed>::FromKey(iValues->ReadString(prefix + QStringLiteral("BlinkSpeed")), led.BlinkSpeed);
    led.BlinkColor =
        TEnum<TAirliteColor>::FromKey(iValues->ReadString(prefix + QStringLiteral("BlinkColor")), led.BlinkColor);
  }
  fHost = iValues->ReadString(QStringLiteral("Host"), fHost);
  // Ports fall back to the present values too, which are the model's own after construction.
  fSendPort = iValues->ReadInteger(QStringLiteral("SendPort"), fSendPort);
  fReceivePort = iValues->ReadInteger(QStringLiteral("ReceivePort"), fReceivePort);
}

// Starts or stops listening to every player of every playlist. It needs fPlayout, so it has to run
// after DoActivate sets that and before DoDeactivate clears it.
void TBaseAirliteRemote::ObservePlayers(bool iObserve) {
  TMessageQueue* queue = MessageQueue();
  if (!queue || !fPlayout) return;
  for (int p = 0, count = fPlayout->GetPlaybackControlCount(); p < count; ++p) {
    const Ref<IPlaybackControl> control = fPlayout->GetPlaybackControl(p);
    for (int n = 0, players = control->GetPlayerCount(); n < players; ++n) {
      const Ref<IPlaylistPlayerControl> player = control->GetPlayer(n);
      if (!player) continue;
      // Observation starts before the state is read: a change in between then arrives as a message
      // instead of being missed. Sending the current state at once sets the module without waiting
      // for the next change.
      iObserve ? queue->BeginObserve(player.Get()) : queue->EndObserve(player.Get());
      if (iObserve) SendTrackState(p, n, player->GetState());
    }
  }
}

void TBaseAirliteRemote::DoActivate() {
  TBaseRemote::DoActivate();
  if (!fLibrary) fLibrary = LoadAirliteLibrary();
  if (!fLibrary) throw Exception(FormatText(Translate("Error loading %s"), {QStringLiteral("libairlite.so")}));
  // Ports are checked before the connection is opened, so a bad setting throws with nothing to
  // undo here. Both limits, 0 and 65535, are accepted.
  if (fSendPort < 0 || fSendPort > 65535 || fReceivePort < 0 || fReceivePort > 65535)
    throw ERangeError(FormatText(Translate("Invalid ports %d/%d"), {int(fSendPort), int(fReceivePort)}));
  fAirliteHandle = fLibrary->Open(fHost.toUtf8().constData(), fReceivePort, fSendPort);
  // Set before any player or cart is looked at, since SendTrackState and UpdateCartLED do nothing
  // while this is false and the initial states would be lost.
  fOpen.store(true, std::memory_order_release);
  fLibrary->RegisterCallback(fAirliteHandle, AirliteCallback, &fCallbackInfo);
  // Starts from dark lamps, so none stays lit from earlier use; the cart lamps are set again
  // below.
  fLibrary->CtrlLed(fAirliteHandle, AIRLITE_LED_ALL, alcNone);
  fPlayout = Supports<IPlayoutInstance>(Instance());
  fCartPlayerCount = 0;
  // Without a playout or a cartwall the connection stays open, and the console's keys still run
  // their commands.
  if (!fPlayout) return;
  ObservePlayers(true);
  fCartwallControl = Supports<ICartwallControl>(fPlayout->GetCartwallControl());
  if (!fCartwallControl) return;
  fCartPlayerCount = fCartwallControl->GetPlayerCount();
  if (TMessageQueue* queue = MessageQueue()) queue->BeginObserve(fCartwallControl.Get());
  TPlayerStateArray states;
  fCartwallControl->GetActivePagePlayerStates(states);
  // Carts count from 1 and index the array directly, so entry 0 is skipped. The size check stops
  // the loop if the page reports fewer states than there are players.
  for (int q = 1; q <= fCartPlayerCount && q < int(states.size()); ++q) UpdateCartLED(q, states[std::size_t(q)]);
}

// Takes activation apart in reverse dependency order: players and modules need fPlayout and an
// open connection, so they come before both are given up. The library itself stays loaded for the
// next activation.
void TBaseAirliteRemote::DoDeactivate() {
  TBaseRemote::DoDeactivate();
  ObservePlayers(false);
  // Every module is told its player no longer plays, also when the players have gone already
  // (the program is ending).
  for (std::size_t p = 0; p < fPlayerConfig.size(); ++p)
    for (std::size_t n = 0; n < fPlayerConfig[p].size(); ++n) SendTrackState(int(p), int(n), psEmpty);
  if (fCartwallControl)
    if (TMessageQueue* queue = MessageQueue()) queue->EndObserve(fCartwallControl.Get());
  fCartwallControl = {};
  fPlayout = {};
  // The exchange lets the closing part run once per connection: a second call, or one after a
  // failed activation, finds false and returns. Clearing the flag before Close also makes later
  // checks of it fail before the handle is gone.
  if (!fOpen.exchange(false, std::memory_order_acq_rel)) return;
  fLibrary->CtrlLed(fAirliteHandle, AIRLITE_LED_ALL, alcNone);
  fLibrary->UnregisterCallback(fAirliteHandle);
  fLibrary->Close(fAirliteHandle);
  fAirliteHandle = 0;
}

// Shows a cart's state on its button. A disabled cartwall or a cart without a button gives -1 and
// is ignored, as is any update while the connection is closed.
void TBaseAirliteRemote::UpdateCartLED(int iPlayer, TPlayerState iState) {
  const int led = fCartwallEnabled ? AirliteCartPlayerToLED(fCartwallButtons, fModelConfig.ButtonRows, iPlayer) : -1;
  if (led < 1 || led > AIRLITE_BUTTON_COUNT || !fOpen.load(std::memory_order_acquire)) return;
  const TAirliteLEDConfig& config = LEDConfig(iState);
  if (config.Blink)
    fLibrary->CtrlLedBlink(fAirliteHandle, led - 1, config.Color, config.BlinkColor, config.BlinkSpeed);
  else
    fLibrary->CtrlLed(fAirliteHandle, led - 1, config.Color);
}

// Tells a module what its player is doing: 0 for not playing, 1 for playing or fading, 2 once the
// player is past its end warning. The indices are checked without throwing, because they come from
// messages and may not match the present table. Players without a USB channel or without
// apoTrackState are skipped.
void TBaseAirliteRemote::SendTrackState(int iPlaylist, int iPlayer, TPlayerState iState) {
  if (iPlaylist < 0 || iPlaylist >= int(fPlayerConfig.size()) || iPlayer < 0 ||
      iPlayer >= int(fPlayerConfig[std::size_t(iPlaylist)].size()) || !fOpen.load(std::memory_order_acquire))
    return;
  const TAirlitePlayerConfig& config = fPlayerConfig[std::size_t(iPlaylist)][std::size_t(iPlayer)];
  if (config.USBChannel <= 0 || !config.Options.Contains(apoTrackState)) return;
  int value = 0;
  if (iState == psPlaying || iState == psFading) {
    value = 1;
    if (fPlayout)
      if (const Ref<IPlaybackControl> control = fPlayout->GetPlaybackControl(iPlaylist))
        if (const Ref<IPlaylistPlayerControl> player = control->GetPlayer(iPlayer))
          if (player->IsAfterEOFWarning()) value = 2;
  }
  // Channels count from 1 and modules from 0 in this call: with USBModuleOffset 2, channel 1 is
  // sent as 2 + 1 - 1 = 2, the third module.
  fLibrary->TrackState(fAirliteHandle, fModelConfig.USBModuleOffset + config.USBChannel - 1, value);
}

// Without a remote controller the command is dropped silently.
void TBaseAirliteRemote::Execute(const QString& iCommand) {
  if (const Ref<IRemoteController> controller = Instance()->GetRemoteController()) controller->ExecuteCommand(iCommand);
}

void TBaseAirliteRemote::ExecuteSwitchCommand(TAirliteSwitch iSwitch, bool iOn) {
  QString command;
  {
    // The command is copied under the guard and run after it is released, so the lock taken here
    // isn't held while the command does its work.
    TReadGuard guard(*this);
    command = (iOn ? fSwitchOnCommand : fSwitchOffCommand)[std::size_t(iSwitch)];
  }
  if (!command.isEmpty()) Execute(command);
}

// Turns a full set of module or CUE flags into commands for the flags that changed. Both stored
// sets start as off, so the first message triggers commands just for modules that are on.
void TBaseAirliteRemote::ModulesChanged(const Ref<IBaseMessage>& iMessage, bool iCue) {
  auto& last = iCue ? fLastCueState : fLastModuleState;
  // Bounded by the message as well as by the array, since module events carry 8 flags and CUE
  // events 11.
  for (int i = 1; i <= AIRLITE_MODULE_COUNT && i <= iMessage->GetDataCount(); ++i) {
    const bool on = iMessage->GetData(i - 1).toBool();
    if (on == last[std::size_t(i - 1)]) continue;
    // Recorded before the channel test, so modules that carry no USB channel are tracked as well.
    last[std::size_t(i - 1)] = on;
    // Converts the module number to a USB channel. With an offset of 2 and 3 USB modules, module 4
    // is channel 2, while modules 2 and 6 give 0 and 4 and are skipped.
    const int channel = i - fModelConfig.USBModuleOffset;
    if (channel < 1 || channel > fModelConfig.USBModuleCount) continue;
    QStringList commands;
    {
      TReadGuard guard(*this);
      // Several players may share one channel; each gets its own command, such as "PLAYER 1-2
      // START".
      for (std::size_t p = 0; p < fPlayerConfig.size(); ++p)
        for (std::size_t n = 0; n < fPlayerConfig[p].size(); ++n) {
          const TAirlitePlayerConfig& player = fPlayerConfig[p][n];
          if (player.USBChannel != channel) continue;
          const QString name = QStringLiteral("PLAYER %1-%2 ").arg(p + 1).arg(n + 1);
          if (iCue) {
            if (player.Options.Contains(apoPFL))
              commands.append(name + (on ? QStringLiteral("PFL ON") : QStringLiteral("PFL OFF")));
          } else if (on) {
            commands.append(name + QStringLiteral("START"));
          } else {
            commands.append(name + (player.Options.Contains(apoUsePause) ? QStringLiteral("PAUSE/STOP")
                                                                          : QStringLiteral("STOP")));
          }
        }
      if (fCartwallEnabled && channel == fCartwallUSBChannel) {
        if (iCue)
          commands.append(on ? QStringLiteral("CARTWALL MODE PFL IF OFF AIR") : QStringLiteral("CARTWALL MODE OFF AIR IF PFL"));
        else
          commands.append(on ? QStringLiteral("CARTWALL MODE ON AIR") : QStringLiteral("CARTWALL MODE OFF AIR IF ON AIR"));
      }
    }
    // Runs after the guard's block has ended, with the commands collected there.
    for (const QString& command : commands) Execute(command);
  }
}

// Compares the new button word with the previous one, bit b - 1 standing for button b. Going from
// 0x0001 to 0x0100 means that button 1 was released and button 9 pressed.
void TBaseAirliteRemote::ButtonsChanged(std::uint16_t iWord) {
  for (int b = 1; b <= AIRLITE_BUTTON_COUNT; ++b) {
    const std::uint16_t bit = std::uint16_t(1u << (b - 1));
    if ((iWord & bit) == (fLastCtrlSwitchState & bit)) continue;
    const bool on = (iWord & bit) != 0;
    int cartPlayer = -1;
    {
      TReadGuard guard(*this);
      if (fCartwallEnabled) cartPlayer = AirliteSwitchToCartPlayer(fCartwallButtons, fModelConfig.ButtonRows, b);
    }
    // A cart is clicked on the press alone, while the switch command below runs for press and
    // release. A button can do both.
    if (on && cartPlayer >= 0) Execute(QStringLiteral("CARTWALL %1 CLICK").arg(cartPlayer));
    // The cast relies on the button values of TAirliteSwitch coming first and in button order.
    ExecuteSwitchCommand(TAirliteSwitch(b - 1), on);
  }
  // Stored after the loop, as every button is compared with the old word.
  fLastCtrlSwitchState = iWord;
}

void TBaseAirliteRemote::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseRemote::DoProcessMessage(iMessage);
  const QString type = iMessage->GetMessageType();
  if (type == kStateModule) {
    ModulesChanged(iMessage, false);
  } else if (type == kStateCue) {
    ModulesChanged(iMessage, true);
  } else if (type == kCtrlSwitch) {
    ButtonsChanged(std::uint16_t(iMessage->GetData(0).toUInt()));
  } else if (type == kNonStop || type == kMicOn || type == kSilenceDetection) {
    // No last state is kept for these three, so each event runs its on or off command even if the
    // value is unchanged.
    ExecuteSwitchCommand(type == kNonStop ? alsNonStop : type == kMicOn ? alsMicOn : alsSilenceDetection,
                         iMessage->GetData(0).toUInt() == 1);
  } else if (type == kPlayerControlStateChange) {
    // Fields 1, 2 and 4 hold playlist, player and state, hence at least five values; other kinds
    // of player are ignored.
    if (iMessage->GetDataCount() >= 5 && iMessage->GetData(0).toInt() == int(ptOrdinaryPlayer))
      SendTrackState(iMessage->GetData(1).toInt(), iMessage->GetData(2).toInt(),
                     TPlayerState(iMessage->GetData(4).toInt()));
  } else if (type == kCartwallPlayerStateChange) {
    // Field 0 is the cart player, counted from 1, and field 2 its state.
    if (fCartwallEnabled && iMessage->GetDataCount() >= 3)
      UpdateCartLED(iMessage->GetData(0).toInt(), TPlayerState(iMessage->GetData(2).toInt()));
  }
}
