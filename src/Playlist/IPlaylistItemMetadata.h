#pragma once

#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Lists/ISerializableListMetadata.h"

#include <array>

// One time per kind of start time and one duration per kind of calculated duration; -1.0 in a
// start time means that there is no such time.
using TStartTimeArray = std::array<TDateTime, 5>;
using TCalculatedDurationsArray = std::array<TTimeValue, 4>;

// The part of a playlist entry's metadata that is stored with the playlist: the entry's unique ID
// (a braced GUID text), its state and its flags. Written onto the entry's item element (attributes
// "ID" and "State", element "Flags"); a save whose filter holds pidMetadata leaves them out.
// Getters read under the playlist's lock, setters store a different value and mark their change
// bit (1 ID, 4 state, 16 flags).
class IPersistentPlaylistItemMetadata : public virtual ISerializableListMetadata {
public:
  static constexpr TGUID IID = "{5D0F4B2E-8C71-4A39-9E16-3B7A0C52D8F4}"_guid;

  virtual QString GetUniqueID() = 0;
  virtual void SetUniqueID(const QString& iValue) = 0;
  virtual TPlaylistItemState GetState() = 0;
  virtual void SetState(TPlaylistItemState iValue) = 0;
  virtual TPlaylistItemFlags GetFlags() = 0;
  virtual void SetFlags(const TPlaylistItemFlags& iValue) = 0;
};

// The metadata of a playlist entry with the run-time part the playlist's timing pass and the
// playout fill: status flags, start times and calculated durations, never stored. Their setters
// mark nothing themselves: the end of the update marks bit 64 when the status flags or a
// calculated duration differ from what they were when the update began (start times alone mark
// nothing).
class IPlaylistItemMetadata : public virtual IPersistentPlaylistItemMetadata {
public:
  static constexpr TGUID IID = "{A83E61C7-2F95-4D0B-B7C4-91E5D6F02A3B}"_guid;

  virtual TPlaylistItemStatusFlags GetStatusFlags() = 0;
  virtual void SetStatusFlags(const TPlaylistItemStatusFlags& iValue) = 0;
  virtual TDateTime GetStartTime(TStartTimeType iType) = 0;
  virtual void SetStartTime(TStartTimeType iType, TDateTime iValue) = 0;
  virtual TTimeValue GetCalculatedDuration(TCalculatedDurationType iType) = 0;
  virtual void SetCalculatedDuration(TCalculatedDurationType iType, TTimeValue iValue) = 0;
};
