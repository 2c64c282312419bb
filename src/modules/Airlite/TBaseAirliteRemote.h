/*
 * Holds the state and interface shared by the console remotes, which differ by the model passed to
 * the constructor. Settings are exposed as properties whose setters go through SetField with
 * kRestartChanged. Beside them stands the state of the connection, which DoActivate builds up and
 * DoDeactivate takes down. A third group remembers what the console last reported, so that the
 * message handlers can tell changes from repeats.
 */
#pragma once

#include "modules/Airlite/IAirliteRemote.h"

#include "Classes/Instance/TBaseRemote.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

class ICartwallControl;
class IObservable;
class IPlayoutInstance;
struct TAirliteLibrary;

// Where the library's callbacks post their messages: the remote's instance and queue. Its address
// is the user pointer the library hands back.
struct TAirliteCallbackInfo {
  // Not owned; set once in the remote's constructor.
  IInstanceData* Instance = nullptr;
  // Atomic because the remote stores it while the library's thread reads it. It is 0 until the
  // queue has been created.
  std::atomic<std::uint32_t> MessageHandle{0};
};

// The Airlite and Webstation remotes; the models differ only in their TAirliteModelConfig and
// ports. The library's callback only posts "AIRLITE_CB_..." messages to the remote's queue, which
// has a thread of its own; there module and CUE keys become player and cartwall commands, buttons
// cart clicks and switch commands, and player and cart states lamps and track states.
class TBaseAirliteRemote : public TBaseRemote, public virtual IAirliteRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  ~TBaseAirliteRemote() override;

  // Needs no guard, as the model is constant after construction.
  TAirliteModelConfig GetModelConfig() override { return fModelConfig; }
  // Playlist and player count from 0 in these four methods; an index outside the table throws
  // ERangeError.
  int GetPlayerUSBChannel(int iPlaylist, int iPlayer) override;
  void SetPlayerUSBChannel(int iPlaylist, int iPlayer, int iValue) override;
  TAirlitePlayerOptions GetPlayerOptions(int iPlaylist, int iPlayer) override;
  void SetPlayerOptions(int iPlaylist, int iPlayer, TAirlitePlayerOptions iValue) override;
  QString GetSwitchOnCommand(TAirliteSwitch iIndex) override;
  void SetSwitchOnCommand(TAirliteSwitch iIndex, const QString& iValue) override;
  QString GetSwitchOffCommand(TAirliteSwitch iIndex) override;
  void SetSwitchOffCommand(TAirliteSwitch iIndex, const QString& iValue) override;
  QString GetHost() override { return ReadLocked(fHost); }
  void SetHost(const QString& iValue) override { SetField(fHost, kRestartChanged, iValue); }
  int GetSendPort() override { return ReadLocked(fSendPort); }
  void SetSendPort(int iValue) override { SetField(fSendPort, kRestartChanged, iValue); }
  int GetReceivePort() override { return ReadLocked(fReceivePort); }
  void SetReceivePort(int iValue) override { SetField(fReceivePort, kRestartChanged, iValue); }
  bool GetCartwallEnabled() override { return ReadLocked(fCartwallEnabled); }
  void SetCartwallEnabled(bool iValue) override { SetField(fCartwallEnabled, kRestartChanged, iValue); }
  int GetCartwallUSBChannel() override { return ReadLocked(fCartwallUSBChannel); }
  void SetCartwallUSBChannel(int iValue) override { SetField(fCartwallUSBChannel, kRestartChanged, iValue); }
  TAirliteCartwallButtons GetCartwallButtons() override { return ReadLocked(fCartwallButtons); }
  void SetCartwallButtons(TAirliteCartwallButtons iValue) override {
    SetField(fCartwallButtons, kRestartChanged, iValue);
  }
  TAirliteColor GetCartwalLEDColor(TPlayerState iState) override;
  void SetCartwallLEDColor(TPlayerState iState, TAirliteColor iValue) override;
  bool GetCartwalLEDBlink(TPlayerState iState) override;
  void SetCartwallLEDBlink(TPlayerState iState, bool iValue) override;
  TAirliteBlinkSpeed GetCartwalLEDBlinkSpeed(TPlayerState iState) override;
  void SetCartwallLEDBlinkSpeed(TPlayerState iState, TAirliteBlinkSpeed iValue) override;
  TAirliteColor GetCartwalLEDBlinkColor(TPlayerState iState) override;
  void SetCartwallLEDBlinkColor(TPlayerState iState, TAirliteColor iValue) override;
  // Lamps count from 1, and both lamp methods throw while the remote isn't active. They don't
  // store the colour, so the next update of a cart on that button replaces it.
  void SetLED(int iNumber, TAirliteColor iColor) override;
  void SetLEDBlink(int iNumber, TAirliteColor iOnColor, TAirliteColor iOffColor, TAirliteBlinkSpeed iSpeed) override;


protected:
  // Mind the order when adding a model: the send port comes before the receive port, while the
  // library's Open takes them the other way round.
  TBaseAirliteRemote(const Ref<IInstanceData>& iInstance, const TAirliteModelConfig& iModel, int iSendPort,
                     int iReceivePort);

  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;
  void DoActivate() override;
  void DoDeactivate() override;

private:
  // Called from the constructor and again before each save and load, so between those calls the
  // table can lag behind the playout.
  void UpdatePlayerConfig();
  TAirlitePlayerConfig& PlayerConfig(int iPlaylist, int iPlayer);
  QString& SwitchCommand(std::array<QString, kAirliteSwitchCount>& iTable, TAirliteSwitch iIndex);
  TAirliteLEDConfig& LEDConfig(TPlayerState iState);
  // iPlayer counts from 1 here, but from 0 in SendTrackState.
  void UpdateCartLED(int iPlayer, TPlayerState iState);
  void SendTrackState(int iPlaylist, int iPlayer, TPlayerState iState);
  void ExecuteSwitchCommand(TAirliteSwitch iSwitch, bool iOn);
  void Execute(const QString& iCommand);
  void ObservePlayers(bool iObserve);
  void ModulesChanged(const Ref<IBaseMessage>& iMessage, bool iCue);
  void ButtonsChanged(std::uint16_t iWord);
  const TAirliteLibrary& ActiveLibrary();

  const TAirliteModelConfig fModelConfig;
  TAirliteCallbackInfo fCallbackInfo;
  // Loaded on the first activation and kept across later ones, so a non-null pointer doesn't mean
  // that a connection is open.
  const TAirliteLibrary* fLibrary = nullptr;
  // The connection's handle while active (the message thread checks it before calling).
  std::atomic<bool> fOpen{false};
  std::uint32_t fAirliteHandle = 0;
  // Indexed by playlist, then player, both from 0; rows may differ in length.
  std::vector<std::vector<TAirlitePlayerConfig>> fPlayerConfig;
  // Both references are held from activation to deactivation and stay null if the instance offers
  // no such interface.
  Ref<IPlayoutInstance> fPlayout;
  Ref<ICartwallControl> fCartwallControl;
  int fCartPlayerCount = 0;
  QString fHost = QStringLiteral("127.0.0.1");
  // The ports have no default here, as each model supplies its own.
  std::int32_t fReceivePort;
  std::int32_t fSendPort;
  std::array<QString, kAirliteSwitchCount> fSwitchOnCommand;
  std::array<QString, kAirliteSwitchCount> fSwitchOffCommand;
  bool fCartwallEnabled = true;
  // 0 stands for no module, since valid channels start at 1.
  std::int32_t fCartwallUSBChannel = 0;
  TAirliteCartwallButtons fCartwallButtons = acbAButtons;
  // One entry for each TPlayerState, indexed by its numeric value.
  std::array<TAirliteLEDConfig, std::size(TEnumTraits<TPlayerState>::kValues)> fCartwallLEDConfig{};
  // These three start as all off and are updated while messages are processed, so a key already
  // down at the first message counts as newly pressed.
  std::array<bool, AIRLITE_MODULE_COUNT> fLastModuleState{};
  std::array<bool, AIRLITE_MODULE_COUNT> fLastCueState{};
  std::uint16_t fLastCtrlSwitchState = 0;
};
