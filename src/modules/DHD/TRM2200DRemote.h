#pragma once

#include "modules/DHD/IRM2200DRemote.h"
#include "modules/DHD/RM2200DFrame.h"

#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/TBaseRemote.h"
#include "Classes/Remotes/TTCPClientLink.h"

#include <array>
#include <atomic>
#include <vector>

// "RM2200D": a DHD RM2200D console over TCP. The console reports fader assignments (203), fader
// status words (201: bit 14 fader start, bit 12 PFL) and buttons (71); the remote posts their
// commands and sends nothing by itself but the request for the fader assignments after each
// connect. The link's two threads (TTCPClientLink) run from construction to destruction:
// "TRM2200DRemote ConnectThread" connects while the remote runs, "TRM2200DRemote ReceiveThread"
// reads the link every 10 ms; both hand what happens to the remote's own message thread, which
// requests the assignments and handles the payloads under the remote's lock.
//
// Locks, always taken in this order: the remote's lock (every send, packet handling), then the
// link's connection lock. The link's threads never take the remote's lock.
class TRM2200DRemote : public TBaseRemote, public virtual IRM2200DRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TRM2200DRemote(const Ref<IInstanceData>& iInstance);
  ~TRM2200DRemote() override;

  QString GetHostname() override;
  void SetHostname(const QString& iValue) override;
  int GetTCPPort() override;
  void SetTCPPort(int iValue) override;
  TRM2200DPlayerConfig GetPlayerConfig(int iPlaylist, int iPlayer) override;
  void SetPlayerConfig(int iPlaylist, int iPlayer, const TRM2200DPlayerConfig& iValue) override;
  TRM2200DCartwallConfig GetCartwallConfig() override;
  void SetCartwallConfig(const TRM2200DCartwallConfig& iValue) override;
  TRM2200DCartPlayerConfig GetCartPlayerConfig(int iPlayer) override;
  void SetCartPlayerConfig(int iPlayer, const TRM2200DCartPlayerConfig& iValue) override;
  TRM2200DVTConfig GetVTConfig(TDHDVTChannel iChannel) override;
  void SetVTConfig(TDHDVTChannel iChannel, const TRM2200DVTConfig& iValue) override;
  QString GetButtonCommand(int iIndex, bool iState) override;
  void SetButtonCommand(int iIndex, bool iState, const QString& iValue) override;
  void SendPacket(const QByteArray& iData) override;

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void DoActivate() override;
  void DoDeactivate() override;
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;

private:
  struct TFaderState {
    int AudioID = 0;
    std::uint16_t Status = 0;
    std::uint16_t Status2 = 0;
  };

  void UpdateTables();
  TRM2200DPlayerConfig& Player(int iPlaylist, int iPlayer);
  TRM2200DCartPlayerConfig& CartPlayer(int iPlayer);
  std::array<QString, 2>& Button(int iIndex);
  void Log(TLogCategory iCategory, const QString& iText);

  // The link (TRM2200DRemote_Link.cpp).
  void WritePacket(const QByteArray& iData);
  // On the remote's message thread, under its lock: after each connect, before the bytes of each
  // new connection, for every block received.
  void LinkConnected();
  void LinkRenewed();
  void LinkDataReceived(const QByteArray& iBytes);

  // Console input (TRM2200DRemote_Input.cpp).
  void ProcessPacket(const QByteArray& iData);
  void FaderStatusChanged(int iFader, bool iStartChanged, bool iPFLChanged);
  void ButtonChanged(int iButton, bool iPressed);
  // The matching rule: the fixed fader, or an audio source assigned to the fader.
  bool OnFader(std::int32_t iFader, std::int32_t iAudioID, int iConsoleFader) const;
  QString GetVTPrefix(const TRM2200DPlayerConfig& iConfig) const;

  // Persistent settings.
  QString fHostname;
  std::int32_t fTCPPort = 2008;
  // Tables, under the remote's lock.
  std::vector<std::vector<TRM2200DPlayerConfig>> fPlayers;
  TRM2200DCartwallConfig fCartwall;
  std::vector<TRM2200DCartPlayerConfig> fCartPlayers;  // from 1; entry 0 unused
  std::array<TRM2200DVTConfig, 3> fVT;
  std::vector<std::array<QString, 2>> fButtonCommands;  // by button: off, on
  std::array<TFaderState, RM2200D_FADER_COUNT + 1> fFaders{};  // from 1; entry 0 unused
  // Follows the voice-tracking module's "VT_START" and "VT_STOP".
  std::atomic<bool> fVTStarted{false};
  // The TCP link.
  TRM2200DFrameReader fFrameReader;  // the message thread's
  TTCPClientLink fLink;
};
