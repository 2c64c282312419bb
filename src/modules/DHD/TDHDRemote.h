#pragma once

#include "modules/DHD/DHDPacket.h"
#include "modules/DHD/IDHDRemote.h"
#include "modules/DHD/TDHDSerialDecoder.h"
#include "modules/DHD/TDHDXP5.h"

#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/TBaseRemote.h"
#include "Classes/Remotes/TTCPClientLink.h"

#include <array>
#include <atomic>
#include <vector>

class ICartwallControl;
class IComPort;
class IPlaybackControl;
class IPlayoutInstance;

// "DHD": a DHD console over TCP (16-byte blocks) or a serial port (firmware or RM3200D frames).
// Logic changes the console reports become player, cartwall, voice-tracking and on-air commands
// (TDHDRemote_Input.cpp); player, cartwall and instance state go back to the console's channels and
// lamps (TDHDRemote_Feedback.cpp). The TCP link's two threads (TTCPClientLink) run from
// construction to destruction: "TDHDRemote ConnectThread" connects while the remote runs in TCP
// mode, "TDHDRemote ReceiveThread" reads the link every 10 ms. Both hand what happens to the
// remote's own "MessageThread TDHDRemote", which brings the console up to date after each connect
// and handles the packets, as it handles serial input and the program's notifications.
//
// Locks, always taken in this order: the remote's lock (every send, packet handling, the console's
// synchronisation), then the link's connection lock. The link's threads never take the remote's
// lock, so destroying the remote under it (a list sharing it) never waits for them.
class TDHDRemote : public TBaseRemote, public virtual IDHDRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TDHDRemote(const Ref<IInstanceData>& iInstance);
  ~TDHDRemote() override;

  TDHDConsoleType GetConsoleType() override;
  void SetConsoleType(TDHDConsoleType iValue) override;
  TCommunicationMode GetCommunicationMode() override;
  void SetCommunicationMode(TCommunicationMode iValue) override;
  QString GetSerialPort() override;
  void SetSerialPort(const QString& iValue) override;
  QString GetHostname() override;
  void SetHostname(const QString& iValue) override;
  int GetTCPPort() override;
  void SetTCPPort(int iValue) override;
  QString GetXP5File() override;
  void SetXP5File(const QString& iValue) override;
  int GetXPDeviceIndex() override;
  void SetXPDeviceIndex(int iValue) override;

  TDHDPlayerConfig GetPlayerConfig(int iPlaylist, int iPlayer) override;
  void SetPlayerConfig(int iPlaylist, int iPlayer, const TDHDPlayerConfig& iValue) override;
  TDHDCartwallConfig GetCartwallConfig() override;
  void SetCartwallConfig(const TDHDCartwallConfig& iValue) override;
  TDHDCartPlayerConfig GetCartPlayerConfig(int iPlayer) override;
  void SetCartPlayerConfig(int iPlayer, const TDHDCartPlayerConfig& iValue) override;
  TDHDVTConfig GetVTConfig(TDHDVTChannel iChannel) override;
  void SetVTConfig(TDHDVTChannel iChannel, const TDHDVTConfig& iValue) override;
  TDHDGlobalStateConfig GetGlobalStateConfig(TDHDGlobalState iState) override;
  void SetGlobalStateConfig(TDHDGlobalState iState, const TDHDGlobalStateConfig& iValue) override;
  Ref<IConfigValues> GetConsoleConfig() override;
  void SetConsoleConfig(const Ref<IConfigValues>& iValue) override;
  QString GetLogicCommand(int iIndex, bool iState) override;
  void SetLogicCommand(int iIndex, bool iState, const QString& iValue) override;

  void SendPacket(std::uint32_t iID, const QByteArray& iData) override;
  void SendPacketRaw(std::uint32_t iID, int iLength, std::uint8_t iData0, std::uint8_t iData1,
                     std::uint8_t iData2, std::uint8_t iData3, std::uint8_t iData4, std::uint8_t iData5,
                     std::uint8_t iData6, std::uint8_t iData7) override;
  void SetMonitorChannel(std::uint8_t iNumber, std::uint16_t iLeft, std::uint16_t iRight) override;
  void SetPFL(std::uint16_t iChannel, bool iValue, bool iAutoMute) override;
  void SetAllPFLOff() override;
  void SetFaderOn(std::uint16_t iChannel, bool iValue) override;
  void SetFaderLevel(std::uint16_t iFader, std::int16_t iValue) override;
  void SetLogic(std::uint16_t iAddress, bool iValue) override;
  void RequestLogic(std::uint16_t iAddress) override;
  void SetChannelInputNumber(std::uint16_t iFader, std::uint16_t iChannel) override;
  void SetOutputRouting(std::uint32_t iOutput, std::uint32_t iInput) override;
  void SetChannelDisplay(std::uint16_t iChannel, const QString& iText) override;
  void ResetChannelDisplay(std::uint16_t iChannel) override;
  void RequestChannelInputNumber(std::uint16_t iFader) override;
  void RequestFaderOn(std::uint16_t iFader) override;
  void RequestFaderLevel(std::uint16_t iFader) override;

  int GetFaderCount() override;
  bool GetFaderOn(int iFader) override;
  bool GetFaderPFL(int iFader) override;
  int GetFaderChannel(int iFader) override;
  int GetFaderLevel(int iFader) override;
  Ref<IStrings> GetFaderChannels() override;
  QString GetFaderChannelLabel(int iIndex) override;

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void DoActivate() override;
  void DoDeactivate() override;
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;

private:
  struct TPlayerInfo {
    TDHDPlayerConfig Config;
    bool StartLogicState = false;
    bool PFLLogicState = false;
    TPlayerState LastState = psEmpty;
    TDHDPlayerState LastDHDState = psIdle;
  };
  // The cartwall's keys as the console reported them last.
  struct TCartwallInfo {
    bool StartLogicState = false;
    bool PFLLogicState = false;
  };
  struct TCartPlayerInfo {
    TDHDCartPlayerConfig Config;
    TDHDPlayerState LastState = psIdle;
  };

  // Settings (TDHDRemote.cpp).
  void UpdatePlayerInfo();
  TPlayerInfo& PlayerInfo(int iPlaylist, int iPlayer);
  TCartPlayerInfo& CartPlayerInfo(int iPlayer);
  void LoadXP5Project();
  void Log(TLogCategory iCategory, const QString& iText);

  // The link (TDHDRemote_Link.cpp).
  void WritePacket(std::uint32_t iID, const QByteArray& iData);
  void SendSerialData(const QByteArray& iBytes);
  void SendPacketByType(std::uint32_t iFirmwareID, std::uint32_t iRM3200DID, const QByteArray& iData);
  // Raises "Unsupported command" on an RM3200D console.
  void CheckSupported();
  void WriteLevelReportMode(std::uint8_t iMode);
  // On the remote's message thread, under its lock: after each connect, before the bytes of each
  // new connection, for every block received.
  void LinkConnected();
  void LinkRenewed();
  void LinkDataReceived(const QByteArray& iBytes);
  void OpenSerialPort();
  void CloseSerialPort();
  void SerialDataReceived(const QByteArray& iBytes);

  // Console input (TDHDRemote_Input.cpp).
  void ProcessPacket(const TDHDPacket& iPacket);
  void UpdateFaderState(const TDHDPacket& iPacket);
  void ProcessLogic(int iAddress, bool iState);
  void ProcessLevelReport(const QByteArray& iData);
  QString GetVTPrefix(const TDHDPlayerConfig& iConfig) const;
  void ExecuteGlobalStateCommand(TDHDGlobalState iState, bool iValue);
  bool VTStarted() const { return fVTStarted.load(std::memory_order_acquire); }

  // Console feedback (TDHDRemote_Feedback.cpp).
  void ProcessFeedback(const Ref<IBaseMessage>& iMessage);
  TPlayerInfo* FindPlayerInfo(const Ref<IBaseMessage>& iMessage, Ref<IPlaybackControl>& oControl,
                              bool& oAutomation);
  void PlayerStateChanged(const Ref<IBaseMessage>& iMessage);
  void PlayerPFLChanged(const Ref<IBaseMessage>& iMessage, bool iOn);
  void CartwallOnAirModeChanged();
  void UpdateCartPlayerLogics();
  void VTStateChanged(bool iStarted);
  bool GetGlobalState(TDHDGlobalState iState);
  void SetGlobalStateLogic(TDHDGlobalState iState, bool iValue);
  void InitConsole();
  void SwitchConsoleOff();
  void ObservePlayout(bool iObserve);

  // Persistent settings.
  TDHDConsoleType fConsoleType = ctFirmware72;
  TCommunicationMode fCommunicationMode = cmTCP;
  QString fSerialPort;
  QString fHostname;
  std::int32_t fTCPPort = 2008;
  QString fXP5File;
  std::int32_t fXP5DeviceIndex = 1;
  // Tables, under the remote's lock.
  std::vector<std::vector<TPlayerInfo>> fPlayers;
  TDHDCartwallConfig fCartwall;
  TCartwallInfo fCartwallInfo;
  std::vector<TCartPlayerInfo> fCartPlayers;  // from 1; entry 0 unused
  std::array<TDHDVTConfig, 3> fVT{};
  std::array<TDHDGlobalStateConfig, 5> fGlobalStates{};
  std::vector<std::array<QString, 2>> fLogicCommands;  // by address: off, on
  Ref<IConfigValues> fConsoleValues;
  TDHDXP5 fXP5;
  bool fXP5Loaded = false;
  // What the remote holds while it runs.
  Ref<IPlayoutInstance> fPlayout;
  Ref<ICartwallControl> fCartwallControl;
  Ref<IComPort> fComPort;
  TDHDSerialDecoder fSerialDecoder;
  // Follows the voice-tracking module's "VT_START" and "VT_STOP".
  std::atomic<bool> fVTStarted{false};
  // The TCP link; the buffer of a block not yet complete is the message thread's.
  QByteArray fTCPBuffer;
  // Whether the bad block that began the current run of bad ones was logged (the message thread's):
  // a console sending garbage writes one line, not one per block.
  bool fBadBlockLogged = false;
  TTCPClientLink fLink;
};
