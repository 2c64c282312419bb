#pragma once

#include "modules/DHD/DHDTypes.h"

#include "Classes/Instance/IRemote.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class IConfigValues;
class IStrings;

// A DHD mixing console (series 52, RM4200D, RM3200D) as a remote: its logics become commands, the
// program's state goes back to its channels and lamps. Getters take the remote's read lock,
// setters its update lock (a changed value restarts a running remote); a table index outside the
// tables raises ERangeError. The console operations send at once (any thread); a missing link is
// only logged, and an operation the RM3200D lacks raises "Unsupported command" on that type.
class IDHDRemote : public virtual IRemote {
public:
  static constexpr TGUID IID = "{01AF8DBD-F2CA-4C14-B82C-E86D473FDDA5}"_guid;

  virtual TDHDConsoleType GetConsoleType() = 0;
  virtual void SetConsoleType(TDHDConsoleType iValue) = 0;
  virtual TCommunicationMode GetCommunicationMode() = 0;
  virtual void SetCommunicationMode(TCommunicationMode iValue) = 0;
  virtual QString GetSerialPort() = 0;
  virtual void SetSerialPort(const QString& iValue) = 0;
  virtual QString GetHostname() = 0;
  virtual void SetHostname(const QString& iValue) = 0;
  virtual int GetTCPPort() = 0;
  virtual void SetTCPPort(int iValue) = 0;
  virtual QString GetXP5File() = 0;
  virtual void SetXP5File(const QString& iValue) = 0;
  virtual int GetXPDeviceIndex() = 0;
  virtual void SetXPDeviceIndex(int iValue) = 0;

  virtual TDHDPlayerConfig GetPlayerConfig(int iPlaylist, int iPlayer) = 0;
  virtual void SetPlayerConfig(int iPlaylist, int iPlayer, const TDHDPlayerConfig& iValue) = 0;
  virtual TDHDCartwallConfig GetCartwallConfig() = 0;
  virtual void SetCartwallConfig(const TDHDCartwallConfig& iValue) = 0;
  // Cart players count from 1.
  virtual TDHDCartPlayerConfig GetCartPlayerConfig(int iPlayer) = 0;
  virtual void SetCartPlayerConfig(int iPlayer, const TDHDCartPlayerConfig& iValue) = 0;
  virtual TDHDVTConfig GetVTConfig(TDHDVTChannel iChannel) = 0;
  virtual void SetVTConfig(TDHDVTChannel iChannel, const TDHDVTConfig& iValue) = 0;
  virtual TDHDGlobalStateConfig GetGlobalStateConfig(TDHDGlobalState iState) = 0;
  virtual void SetGlobalStateConfig(TDHDGlobalState iState, const TDHDGlobalStateConfig& iValue) = 0;

  // The settings of the console test window, kept as given; a copy each way.
  virtual Ref<IConfigValues> GetConsoleConfig() = 0;
  virtual void SetConsoleConfig(const Ref<IConfigValues>& iValue) = 0;

  // The command of a logic address (0 to 4095) turning on (iState) or off.
  virtual QString GetLogicCommand(int iIndex, bool iState) = 0;
  virtual void SetLogicCommand(int iIndex, bool iState, const QString& iValue) = 0;

  virtual void SendPacket(std::uint32_t iID, const QByteArray& iData) = 0;
  // The data are the first iLength of the eight bytes.
  virtual void SendPacketRaw(std::uint32_t iID, int iLength, std::uint8_t iData0, std::uint8_t iData1,
                             std::uint8_t iData2, std::uint8_t iData3, std::uint8_t iData4,
                             std::uint8_t iData5, std::uint8_t iData6, std::uint8_t iData7) = 0;
  virtual void SetMonitorChannel(std::uint8_t iNumber, std::uint16_t iLeft, std::uint16_t iRight) = 0;
  // iChannel: a channel address (4096 + channel) or a fixed fader index from 0.
  virtual void SetPFL(std::uint16_t iChannel, bool iValue, bool iAutoMute) = 0;
  virtual void SetAllPFLOff() = 0;
  virtual void SetFaderOn(std::uint16_t iChannel, bool iValue) = 0;
  virtual void SetFaderLevel(std::uint16_t iFader, std::int16_t iValue) = 0;
  virtual void SetLogic(std::uint16_t iAddress, bool iValue) = 0;
  virtual void RequestLogic(std::uint16_t iAddress) = 0;
  virtual void SetChannelInputNumber(std::uint16_t iFader, std::uint16_t iChannel) = 0;
  virtual void SetOutputRouting(std::uint32_t iOutput, std::uint32_t iInput) = 0;
  // A 16-character label, written in pieces of four.
  virtual void SetChannelDisplay(std::uint16_t iChannel, const QString& iText) = 0;
  virtual void ResetChannelDisplay(std::uint16_t iChannel) = 0;
  virtual void RequestChannelInputNumber(std::uint16_t iFader) = 0;
  virtual void RequestFaderOn(std::uint16_t iFader) = 0;
  virtual void RequestFaderLevel(std::uint16_t iFader) = 0;

  // The faders of the loaded console project by position (none without a project); a position
  // outside it raises ERangeError.
  virtual int GetFaderCount() = 0;
  virtual bool GetFaderOn(int iFader) = 0;
  virtual bool GetFaderPFL(int iFader) = 0;
  virtual int GetFaderChannel(int iFader) = 0;
  virtual int GetFaderLevel(int iFader) = 0;
  // "index=label" per fader channel of the project.
  virtual Ref<IStrings> GetFaderChannels() = 0;
  virtual QString GetFaderChannelLabel(int iIndex) = 0;
};
