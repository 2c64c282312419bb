#pragma once

#include "modules/DMAX/IDMAXRemote.h"

#include "Classes/Remotes/TBaseComPortRemote.h"

#include <array>
#include <cstdint>

// "DMAX": the serial interface of a Barth D.MAX console. Messages are STX, a type byte, data and
// ETX, framed by the type's data length (a known type whose length ends on no ETX, or an unknown
// type, ends at the first ETX). The console's reports of routing ("M"), fader levels (0x01) and
// the Go ("K"), PFL ("3"), Next ("I") and OPT ("_") keys post the configured commands; activation
// asks for every fader's routing and level. The states survive a restart.
class TDMAXRemote : public TBaseComPortRemote, public virtual IDMAXRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TDMAXRemote(const Ref<IInstanceData>& iInstance);

  QString GetPort() override { return TBaseComPortRemote::GetPort(); }
  void SetPort(const QString& iValue) override { TBaseComPortRemote::SetPort(iValue); }
  QString GetCommand(TDMAXKey iKey, int iChannel, bool iStatus) override;
  void SetCommand(TDMAXKey iKey, int iChannel, bool iStatus, const QString& iValue) override;
  QString GetVolumeCommand(int iChannel) override;
  void SetVolumeCommand(int iChannel, const QString& iValue) override;
  int GetChannelOfFader(int iFader) override;
  int GetFaderOfChannel(int iChannel) override;
  void SetGoStatus(int iFader, bool iStatus) override;
  void SetPFL(int iFader) override;

  // The volume command with "$VALUE" and "$DB" replaced for the level.
  static QString VolumeCommandText(const QString& iCommand, std::uint16_t iLevel);

protected:
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;
  void DoActivate() override;
  void DataReceived(const QByteArray& iData) override;

private:
  // [key][channel][0 off, 1 on]
  using TCommands = std::array<std::array<std::array<QString, 2>, DMAX_CHANNEL_LAST + 1>, kDMAXKeyCount>;
  template <std::size_t N>
  using TStates = std::array<bool, N>;

  QString& Command(TDMAXKey iKey, int iChannel, bool iStatus);
  QString& VolumeCommand(int iChannel);
  void HandleMessage(const QByteArray& iMessage);
  void HandleLevel(int iFader, std::uint16_t iLevel);
  // Stores the bits of the mask that changed and posts the key's command for each: of the routed
  // channel for faders, of the key number itself for OPT keys.
  template <std::size_t N>
  void HandleMask(TDMAXKey iKey, TStates<N>& ioStates, unsigned iMask);
  void PostCommand(TDMAXKey iKey, int iChannel, bool iStatus);
  void SendMask(char iType, unsigned iMask);

  QByteArray fInBuffer;
  TCommands fCommands;
  std::array<QString, DMAX_CHANNEL_LAST + 1> fVolumeCommands;
  std::array<std::uint8_t, DMAX_FADER_COUNT> fInputRouter{};
  std::array<std::uint16_t, DMAX_FADER_COUNT> fVolume{};
  TStates<DMAX_FADER_COUNT> fGoStatus{};
  TStates<DMAX_FADER_COUNT> fPFLStatus{};
  TStates<DMAX_FADER_COUNT> fNextStatus{};
  TStates<DMAX_OPT_COUNT> fOPTStatus{};
};
