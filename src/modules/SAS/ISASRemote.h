#pragma once

#include "modules/SAS/SASTypes.h"

#include "Classes/Instance/IRemote.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

// A remote that talks to a SAS console: which of the system's sources the console carries, on which
// fader each sits, and the console operations on a source. Playlist and player indices count from
// 0, GPIs from 1 to 64; an index outside raises ERangeError. Every operation that names a source
// (except GetFader) raises "SAS: Unknown source: "%s"" for one the console has not put on a fader,
// and sends nothing. Any thread.
class ISASRemote : public virtual IRemote {
public:
  static constexpr TGUID IID = "{4D68E450-4D2D-4159-999F-B197B4B045FB}"_guid;

  virtual QString GetPlayerSourceName(int iPlaylist, int iPlayer) = 0;
  virtual void SetPlayerSourceName(int iPlaylist, int iPlayer, const QString& iValue) = 0;
  virtual TSASPlayerOptions GetPlayerOptions(int iPlaylist, int iPlayer) = 0;
  virtual void SetPlayerOptions(int iPlaylist, int iPlayer, const TSASPlayerOptions& iValue) = 0;
  // The command texts run when the console reports GPI n on or off.
  virtual QString GetGPIOnCommand(int iIndex) = 0;
  virtual void SetGPIOnCommand(int iIndex, const QString& iValue) = 0;
  virtual QString GetGPIOffCommand(int iIndex) = 0;
  virtual void SetGPIOffCommand(int iIndex, const QString& iValue) = 0;
  // Further sources to address from actions and scripts.
  virtual QStringList GetOtherSources() = 0;
  virtual void SetOtherSources(const QStringList& iValue) = 0;
  virtual QString GetVTPlayerASource() = 0;
  virtual void SetVTPlayerASource(const QString& iValue) = 0;
  virtual QString GetVTPlayerBSource() = 0;
  virtual void SetVTPlayerBSource(const QString& iValue) = 0;
  virtual QString GetVTMicSource() = 0;
  virtual void SetVTMicSource(const QString& iValue) = 0;
  virtual TSASCartwallOptions GetCartwallOptions() = 0;
  virtual void SetCartwallOptions(const TSASCartwallOptions& iValue) = 0;
  // Frames and writes one command; raises the transport's error ("SAS: Not connected").
  virtual void SendCommand(std::uint16_t iCommand, const QByteArray& iData) = 0;
  // The fader the console put the source on; 0 for none.
  virtual int GetFader(const QString& iSourceName) = 0;
  // Sorted, every name once (compared without regard to case): the other sources, the players'
  // sources, then the cartwall's and voice tracking's.
  virtual QStringList GetAllSources() = 0;
  virtual void SetFaderInputGain(const QString& iSourceName, int iLevel) = 0;
  // iFadeTime in steps of 40 ms.
  virtual void SetFaderLevel(const QString& iSourceName, int iLevel, int iFadeTime) = 0;
  virtual void SetPrelisten1On(const QString& iSourceName) = 0;
  virtual void SetPrelisten1Off(const QString& iSourceName) = 0;
  virtual void SetGPI(int iNumber, int iValue) = 0;
  virtual void SetFaderStart(const QString& iSourceName, int iStatus) = 0;
  // Asks the console; the Get... operations answer what it reported last.
  virtual void FetchFaderStatus(const QString& iSourceName) = 0;
  virtual int GetFaderStatus(const QString& iSourceName) = 0;
  virtual void FetchFaderLevel(const QString& iSourceName) = 0;
  virtual int GetFaderLevel(const QString& iSourceName) = 0;
};
