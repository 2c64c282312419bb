#pragma once

#include "modules/Airence/IAirenceRemote.h"

#include "Classes/Instance/TBaseRemote.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

class ICartwallControl;
struct TAirenceLibrary;

// Where the library's callbacks post their messages: the remote's instance and queue. Its address
// is the user pointer the library hands back.
struct TAirenceCallbackInfo {
  IInstanceData* Instance = nullptr;
  std::atomic<std::uint32_t> MessageHandle{0};
};

// "Airence": the console through its vendor library (AirenceLibrary.h). The library's callbacks
// only post "AIRENCE_CONTROLSIGNALCHANGE" and "AIRENCE_ENCODERCHANGE" to the remote's queue, which
// has a thread of its own; there the contacts become player commands, the lit switches cart clicks
// and the cartwall's state changes lamp colours.
class TAirenceRemote : public TBaseRemote, public virtual IAirenceRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TAirenceRemote(const Ref<IInstanceData>& iInstance);
  ~TAirenceRemote() override;

  int GetPlayerUSBChannel(int iPlaylist, int iPlayer) override;
  void SetPlayerUSBChannel(int iPlaylist, int iPlayer, int iValue) override;
  TAirencePlayerOptions GetPlayerOptions(int iPlaylist, int iPlayer) override;
  void SetPlayerOptions(int iPlaylist, int iPlayer, TAirencePlayerOptions iValue) override;
  QString GetSwitchOnCommand(int iIndex) override;
  void SetSwitchOnCommand(int iIndex, const QString& iValue) override;
  QString GetSwitchOffCommand(int iIndex) override;
  void SetSwitchOffCommand(int iIndex, const QString& iValue) override;
  int GetReadMode() override { return ReadLocked(fReadMode); }
  void SetReadMode(int iValue) override { SetField(fReadMode, kRestartChanged, iValue); }
  bool GetEnableLogging() override { return ReadLocked(fEnableLogging); }
  void SetEnableLogging(bool iValue) override { SetField(fEnableLogging, kRestartChanged, iValue); }
  bool GetCartwallEnabled() override { return ReadLocked(fCartwallEnabled); }
  void SetCartwallEnabled(bool iValue) override { SetField(fCartwallEnabled, kRestartChanged, iValue); }
  TAirenceCartwallButtons GetCartwallButtons() override { return ReadLocked(fCartwallButtons); }
  void SetCartwallButtons(TAirenceCartwallButtons iValue) override {
    SetField(fCartwallButtons, kRestartChanged, iValue);
  }
  TAirenceColor GetCartwalLEDColor(TPlayerState iState) override;
  void SetCartwallLEDColor(TPlayerState iState, TAirenceColor iValue) override;
  bool GetCartwalLEDBlink(TPlayerState iState) override;
  void SetCartwallLEDBlink(TPlayerState iState, bool iValue) override;
  TAirenceBlinkSpeed GetCartwalLEDBlinkSpeed(TPlayerState iState) override;
  void SetCartwallLEDBlinkSpeed(TPlayerState iState, TAirenceBlinkSpeed iValue) override;
  TAirenceColor GetCartwalLEDBlinkColor(TPlayerState iState) override;
  void SetCartwallLEDBlinkColor(TPlayerState iState, TAirenceColor iValue) override;
  void SetLED(int iNumber, TAirenceColor iColor) override;
  void SetLEDBlink(int iNumber, TAirenceColor iOnColor, TAirenceColor iOffColor, TAirenceBlinkSpeed iSpeed) override;


protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;
  void DoActivate() override;
  void DoDeactivate() override;

private:
  void UpdatePlayerConfig();
  TAirencePlayerConfig& PlayerConfig(int iPlaylist, int iPlayer);
  QString& SwitchCommand(std::array<QString, AIRENCE_SW_MAX>& iTable, int iIndex);
  TAirenceLEDConfig& LEDConfig(TPlayerState iState);
  int CartPlayerToLED(int iPlayer);
  int SwitchToCartPlayer(int iSwitch);
  void UpdateCartLED(int iPlayer, TPlayerState iState);
  void ControlSignalChanged(int iSignal, bool iState);
  void EncoderChanged(int iDirection, int iValue);
  void Execute(const QString& iCommand);
  // The library while it may be called; raises "<description>: not active" before that.
  const TAirenceLibrary& ActiveLibrary();

  TAirenceCallbackInfo fCallbackInfo;
  // Loaded at the first activation; fOpen while the console is open (the message thread checks it
  // before lighting a lamp, the callers of SetLED before theirs).
  const TAirenceLibrary* fLibrary = nullptr;
  std::atomic<bool> fOpen{false};
  std::vector<std::vector<TAirencePlayerConfig>> fPlayerConfig;
  int fCartPlayerCount = 0;
  Ref<ICartwallControl> fCartwallControl;
  // [channel - 1][0 fader start, 1 ON, 2 CUE]: the contacts as last reported.
  std::array<std::array<bool, 3>, AIRENCE_USB_CHANNEL_COUNT> fFaderStatus{};
  std::array<QString, AIRENCE_SW_MAX> fSwitchOnCommand;
  std::array<QString, AIRENCE_SW_MAX> fSwitchOffCommand;
  bool fCartwallEnabled = true;
  TAirenceCartwallButtons fCartwallButtons = acbAButtons;
  std::array<TAirenceLEDConfig, std::size(TEnumTraits<TPlayerState>::kValues)> fCartwallLEDConfig{};
  std::int32_t fReadMode = 1000;
  bool fEnableLogging = false;
};
