#pragma once

#include "Classes/Config/TConfigObject.h"
#include "Classes/Logging/ILogInterface.h"
#include "Classes/Tools/ITemplateItem.h"

class IPlaylist;

// The base of every log output: the shared filter (item types, regions, off air), the delay of the
// network outputs, and the three hooks the kinds override. The logger's thread calls StartLog,
// StopLog and SystemLog one event at a time; each call holds the object's update lock for the whole
// hook, so a settings change waits for it. A hook that raises reaches the logger's list, which
// reports "Logging error (...)" and goes on with the next output.
class TBaseLogInterface : public TConfigObject, public virtual ILogInterface {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseLogInterface(const Ref<IInstanceData>& iInstance);

  TPlaylistItemTypes GetIncludeItemTypes() override { return ReadLocked(fIncludeItemTypes); }
  void SetIncludeItemTypes(const TPlaylistItemTypes& iValue) override;
  TSetOfByte GetRegions() override { return ReadLocked(fRegions); }
  void SetRegions(const TSetOfByte& iValue) override;
  TLogInterfaceOptions GetOptions() override { return ReadLocked(fOptions); }
  void SetOptions(const TLogInterfaceOptions& iValue) override;

  void StartLog(const Ref<IBasePlaylistItem>& iItem, std::uint8_t iRegion, bool iOnAir,
                const QString& iUniqueID) override;
  void StopLog(const Ref<IBasePlaylistItem>& iItem, std::uint8_t iRegion, bool iOnAir,
               const QString& iUniqueID, TTimeValue iDuration) override;
  void SystemLog(TLogCategory iCategory, const QString& iMessage) override;

  // "Delay" in milliseconds ("DelayMilliseconds" on) or seconds; EIntOverflow past the int range.
  int GetDelayMilliseconds();

  TPlaylistItemTypes fIncludeItemTypes;
  TLogInterfaceOptions fOptions;
  std::int32_t fDelay = 0;
  bool fDelayMilliseconds = false;

protected:
  // The hooks, called under the update lock for the events that pass the filter. iPlaylist is the
  // item playlist: the logged item first, then the loggable items that follow it on air.
  virtual void DoStartLog(const Ref<IPlaylist>& iPlaylist, std::uint8_t iRegion, const QString& iUniqueID);
  virtual void DoStopLog(const Ref<IPlaylist>& iPlaylist, std::uint8_t iRegion, TTimeValue iDuration,
                         const QString& iUniqueID);
  virtual void DoSystemLog(TLogCategory iCategory, const QString& iMessage);

  // "Regions" is written only when it differs from {0}, as "0, 2-4".
  void SaveToConfigValues(const Ref<IConfigValues>& oValues) override;
  void LoadFromConfigValues(const Ref<IConfigValues>& iValues) override;

private:
  // Whether an item event passes the filter.
  bool Accepts(const Ref<IBasePlaylistItem>& iItem, std::uint8_t iRegion, bool iOnAir);
  Ref<IPlaylist> ItemPlaylist(const Ref<IBasePlaylistItem>& iItem);

  TSetOfByte fRegions;
};

// The expansion every log output uses for its texts: the item playlist (may be none), the unique ID
// as "%g", the instance's clock as the current time and the duration in seconds.
QString ExpandLogTemplate(const QString& iTemplate, const Ref<IInstanceData>& iInstance,
                          const TTemplateItemList& iItems, const QString& iUniqueID, TTimeValue iDuration,
                          TDateTime iNow);
