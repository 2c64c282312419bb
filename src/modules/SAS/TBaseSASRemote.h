#pragma once

#include "modules/SAS/ISASRemote.h"
#include "modules/SAS/SASProtocol.h"
#include "modules/SAS/SASTypes.h"

#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/TBaseRemote.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

class IPlaylistPlayerControl;

// The transport-independent part of a SAS console remote. It tells the console the sources it
// knows, learns on which fader each one sits and then translates both ways: faders opening and
// closing start and stop the player, the cartwall or voice tracking that owns the source, the
// console's PFL keys switch PFL, GPI events run command texts and level reports steer the
// voice-tracking players; players' PFL and the cartwall's mode switch PFL, fader and channel on the
// console.
//
// Messages are handled on a queue with a thread of its own ("MessageThread <class>"), since
// handling one writes to the console. Received frames are handled under the remote's update lock,
// on whichever thread the transport reads on; the transport never takes the remote's lock while it
// holds a lock of its own.
class TBaseSASRemote : public TBaseRemote, public virtual ISASRemote {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseSASRemote(const Ref<IInstanceData>& iInstance);
  ~TBaseSASRemote() override;

  QString GetPlayerSourceName(int iPlaylist, int iPlayer) override;
  void SetPlayerSourceName(int iPlaylist, int iPlayer, const QString& iValue) override;
  TSASPlayerOptions GetPlayerOptions(int iPlaylist, int iPlayer) override;
  void SetPlayerOptions(int iPlaylist, int iPlayer, const TSASPlayerOptions& iValue) override;
  QString GetGPIOnCommand(int iIndex) override;
  void SetGPIOnCommand(int iIndex, const QString& iValue) override;
  QString GetGPIOffCommand(int iIndex) override;
  void SetGPIOffCommand(int iIndex, const QString& iValue) override;
  QStringList GetOtherSources() override;
  void SetOtherSources(const QStringList& iValue) override;
  QString GetVTPlayerASource() override;
  void SetVTPlayerASource(const QString& iValue) override;
  QString GetVTPlayerBSource() override;
  void SetVTPlayerBSource(const QString& iValue) override;
  QString GetVTMicSource() override;
  void SetVTMicSource(const QString& iValue) override;
  TSASCartwallOptions GetCartwallOptions() override;
  void SetCartwallOptions(const TSASCartwallOptions& iValue) override;
  void SendCommand(std::uint16_t iCommand, const QByteArray& iData) override;
  int GetFader(const QString& iSourceName) override;
  QStringList GetAllSources() override;
  void SetFaderInputGain(const QString& iSourceName, int iLevel) override;
  void SetFaderLevel(const QString& iSourceName, int iLevel, int iFadeTime) override;
  void SetPrelisten1On(const QString& iSourceName) override;
  void SetPrelisten1Off(const QString& iSourceName) override;
  void SetGPI(int iNumber, int iValue) override;
  void SetFaderStart(const QString& iSourceName, int iStatus) override;
  void FetchFaderStatus(const QString& iSourceName) override;
  int GetFaderStatus(const QString& iSourceName) override;
  void FetchFaderLevel(const QString& iSourceName) override;
  int GetFaderLevel(const QString& iSourceName) override;

protected:
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;
  // Observes the players that have a source and the cartwall.
  void DoActivate() override;

  // Writes raw bytes to the console; raises when it cannot.
  virtual void WriteData(const QByteArray& iBytes) = 0;
  // Whether a voice-tracking recorder is open (the voice-tracking module's; without the module the
  // rules of the voice-tracking sources never match).
  virtual bool VoiceTrackingStarted() const;

  // Announces "SAS_SEND", then writes the frame.
  void SendFrame(std::uint16_t iCommand, const QByteArray& iData);
  // Takes the received bytes (in any chunking), acknowledges and handles every complete frame. An
  // error of a handler reaches the caller once its frame is gone from the buffer. Under the update
  // lock.
  void ParseInput(const QByteArray& iData);
  // Resets the console and selects every known source on it.
  void InitializeConsole();
  // Forgets which source sits on which fader.
  void ResetFaders();

private:
  struct TFoundPlayer {
    Ref<IPlaylistPlayerControl> Player;
    int Playlist = -1;
    int Index = -1;
  };

  void HandleCommand(std::uint16_t iCommand, const QByteArray& iData);
  void HandleSourceSelected(const QByteArray& iData);
  void HandleFaderStatus(std::uint8_t iFader, std::uint8_t iStatus);
  void HandlePrelisten(std::uint8_t iFader, bool iOn);
  void HandleLevel(std::uint8_t iFader, std::int8_t iLevel, bool iManual);
  void HandleGPIEvent(std::uint8_t iNumber, std::uint8_t iState);
  void HandlePlayerPFL(const Ref<IBaseMessage>& iMessage, bool iOn);
  void PollVoiceTrackingLevels();
  void HandleCartwallMode(TCartwallOnAirMode iOld, TCartwallOnAirMode iNew);

  std::uint8_t FindFader(const QString& iSourceName) const;
  // The fader of a source the console assigned; raises "SAS: Unknown source" for any other.
  std::uint8_t RequireFader(const QString& iSourceName) const;
  TFoundPlayer FindPlayer(const QString& iSourceName);
  void ResetFader(std::uint8_t iFader);
  // One entry per playlist and player of the playout configuration, keeping existing entries.
  void SizePlayerConfig();
  TSASPlayerConfig& PlayerConfig(int iPlaylist, int iPlayer);
  static void CheckGPIIndex(int iIndex);
  void ExecuteCommand(const QString& iCommand);
  void Log(TLogCategory iCategory, const QString& iText);

  std::vector<std::vector<TSASPlayerConfig>> fPlayerConfig;
  std::array<QString, SAS_MAX_GPI> fGPIOnCommand;
  std::array<QString, SAS_MAX_GPI> fGPIOffCommand;
  QString fCartwallSource;
  QString fVTPlayerASource;
  QString fVTPlayerBSource;
  QString fVTMicSource;
  QStringList fOtherSources;
  TSASCartwallOptions fCartwallOptions;
  QByteArray fInBuffer;
  std::array<TSASFaderInfo, 256> fFaderInfo;
  QHash<QString, std::uint8_t> fActiveSources;
};
