#pragma once

#include "LogInterfaces/ILogInterfaceKinds.h"
#include "LogInterfaces/TBaseLogInterface.h"

// Reports the item that starts on air to an internet-radio directory's AIR API: one GET on a worker
// thread after the delay; items other than music are marked "&commercial=true". The directory's host
// is fixed; the main configuration's "Options" key "TuneInHost" replaces it (for a test stand-in).
class TTuneInLogInterface : public TBaseLogInterface, public virtual ITuneInLogInterface {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TTuneInLogInterface(const Ref<IInstanceData>& iInstance);

  QString fPartnerID;
  QString fPartnerKey;
  QString fStationID;

protected:
  void DoStartLog(const Ref<IPlaylist>& iPlaylist, std::uint8_t iRegion, const QString& iUniqueID) override;
};

// Reports the item that starts on air to a now-playing ingest service: one form POST on a worker
// thread after the delay, with the start time in UTC at which the report is sent and the item's
// duration in whole seconds; user and password as HTTP authentication. Always over https, unless the
// main configuration's "Options" key "RadioplayerScheme" names another scheme (for a test stand-in).
class TRadioplayerLogInterface : public TBaseLogInterface, public virtual IRadioplayerLogInterface {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TRadioplayerLogInterface(const Ref<IInstanceData>& iInstance);

  QString fHost;
  QString fUser;
  QString fPassword;
  QString fStationID;
  QString fArtistFormat;
  QString fTitleFormat;

protected:
  void DoStartLog(const Ref<IPlaylist>& iPlaylist, std::uint8_t iRegion, const QString& iUniqueID) override;
};
