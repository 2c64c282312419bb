#pragma once

#include "Classes/Base/ColorText.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Devices/IAudioDevice.h"
#include "Classes/Formats/ByteSet.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Logging/IBasePlaylistItem.h"
#include "Classes/Serialization/ISerializable.h"

#include <QString>

#include <cstdint>
#include <functional>

class IActionList;
class IAudioSource;
class ICueData;
class IEnvelope;
class IFilePlaylistItem;
class IInlineData;
class IPlaylistItem;
class IStrings;

// Called for every item a traversal reaches, nested items included.
using TItemCallback = std::function<void(const Ref<IPlaylistItem>& iItem)>;

// An entry of a playlist: what every item has whatever it plays, its capabilities, and the
// playback and cue operations that only some classes support (the others raise
// EPlaylistItemError "Item is not playable", "Item is not cueable" or "Item does not support auto
// cue"). Getters read under the item's lock, setters store a differing value in an update bracket
// and mark their change details (PlaylistItemConstants.h); the outermost bracket sends
// "PLAYLISTITEM_CHANGE". An item in a playlist shares the playlist's lock. Any thread.
class IPlaylistItem : public virtual ISerializable, public virtual IBasePlaylistItem {
public:
  static constexpr TGUID IID = "{3F7CD9B8-D90C-46AC-9373-720A1423AB4C}"_guid;

  virtual QString GetTitle() = 0;
  virtual void SetTitle(const QString& iValue) = 0;
  virtual QString GetArtist() = 0;
  virtual void SetArtist(const QString& iValue) = 0;
  virtual QString GetComment() = 0;
  virtual void SetComment(const QString& iValue) = 0;
  virtual TPlaylistItemType GetItemType() = 0;
  virtual void SetItemType(TPlaylistItemType iValue) = 0;
  // Seconds; a change within 0.001 s is none, and the value is stored rounded to milliseconds.
  virtual TTimeValue GetDuration() = 0;
  virtual void SetDuration(TTimeValue iValue) = 0;
  // Where the next item takes over and how long the item plays until then (from its cue-in).
  virtual TTimeValue GetEffectivePlaybackDuration() = 0;
  virtual TTimeValue GetEffectivePlaybackEnd() = 0;
  // The end and length the views show.
  virtual TTimeValue GetEffectiveDisplayDuration() = 0;
  virtual TTimeValue GetEffectiveDisplayEnd() = 0;
  // Until the end of the fade-out.
  virtual TTimeValue GetAudibleDuration() = 0;
  virtual QString GetEndType() = 0;
  virtual void SetEndType(const QString& iValue) = 0;
  // clNone: the item has no colour.
  virtual TColor GetColor() = 0;
  virtual void SetColor(TColor iValue) = 0;
  virtual QString GetDatabase() = 0;
  virtual void SetDatabase(const QString& iValue) = 0;
  virtual QString GetDatabaseID() = 0;
  virtual void SetDatabaseID(const QString& iValue) = 0;
  virtual QString GetExternalID() = 0;
  virtual void SetExternalID(const QString& iValue) = 0;
  // A new view of the user attributes (name=value lines); edits through it change the item.
  virtual Ref<IStrings> GetAttributes() = 0;
  virtual TPlaylistItemCapabilities GetCapabilities() = 0;
  virtual TPlaylistItemOptions GetOptions() = 0;
  virtual void SetOptions(const TPlaylistItemOptions& iValue) = 0;
  virtual bool GetCustomized() = 0;
  virtual void SetCustomized(bool iValue) = 0;
  virtual TTiming GetTiming() = 0;
  virtual void SetTiming(TTiming iValue) = 0;
  // The time of day of a hard or soft fixed time.
  virtual TDateTime GetFixTime() = 0;
  virtual void SetFixTime(TDateTime iValue) = 0;
  // The window of a soft fixed time in seconds (0: none).
  virtual int GetFixTimeFrame() = 0;
  virtual void SetFixTimeFrame(int iValue) = 0;
  // The item's XML element alone, saved with the filter (pid... bits), without indentation.
  virtual QString GetFilteredXML(std::uint32_t iFilter) = 0;
  // Empty when the item is fine, else why it cannot play; may refresh the duration from the audio.
  virtual QString ErrorCheck() = 0;
  // A new list of the item's consistency messages.
  virtual Ref<IStrings> ConsistencyCheck() = 0;
  // The item's own envelope (its own lock).
  virtual Ref<IEnvelope> GetVolumeEnvelope() = 0;
  virtual QString GetIconFilename() = 0;
  virtual void SetIconFilename(const QString& iValue) = 0;
  // The item's own icon blob.
  virtual Ref<IInlineData> GetIconData() = 0;
  // "class description (title)", read without the lock.
  virtual QString GetSummary() = 0;
  virtual void CheckMaxAge() = 0;
  // Calls iCallback with the item and then, for items that hold playlists, with what they hold.
  virtual void Traverse(const TItemCallback& iCallback) = 0;
  virtual bool IsPlayable() = 0;
  virtual bool IsCueable() = 0;
  virtual bool IsFile() = 0;
  // Raises EInterfaceCastError "Interface not supported" for an item that is not a file item.
  virtual Ref<IFilePlaylistItem> AsFile() = 0;
  // The output regions the item plays in when the caller names iDefault.
  virtual TByteSet GetRegions(std::uint8_t iDefault) = 0;
  // The item's own lists, read without the lock.
  virtual Ref<IActionList> GetStartActions() = 0;
  virtual Ref<IActionList> GetStopActions() = 0;

  // Playable items.
  virtual TTimeValue GetFadeDuration() = 0;
  virtual void SetFadeDuration(TTimeValue iValue) = 0;
  // dB; 0 leaves the level unchanged.
  virtual float GetAmplification() = 0;
  virtual void SetAmplification(float iValue) = 0;
  // 0 for items that are not playable.
  virtual TTimeValue GetPadding() = 0;
  virtual void SetPadding(TTimeValue iValue) = 0;
  // The item's audio on the devices (index: output region), through the audio engine (Part of the
  // playback: the caller owns the source).
  virtual Ref<IAudioSource> BuildSource(const TPlaybackDeviceArray& iDevices) = 0;

  // Cueable items. Positions are seconds from the start of the audio; 0 or less is unset.
  virtual TTimeValue GetCuePosition(TCuePositionType iType) = 0;
  virtual void SetCuePosition(TCuePositionType iType, TTimeValue iValue) = 0;
  virtual TTimeValue GetEffectiveCuePosition(TCuePositionType iType) = 0;
  // The item's own marker list.
  virtual Ref<ICueData> GetCueData() = 0;
  virtual float GetPitch() = 0;
  virtual void SetPitch(float iValue) = 0;
  virtual float GetTempo() = 0;
  virtual void SetTempo(float iValue) = 0;
  virtual void SetVolumeEnvelope(const Ref<IEnvelope>& iValue) = 0;
  virtual TTimeValue GetFadeEnd() = 0;
  // Auto cue of the positions of that type; a type outside the cue positions raises ERangeError.
  virtual void AutoSearchPosition(TCuePositionType iType) = 0;
  virtual void AutoSearchPositions(const TCuePositionTypes& iTypes) = 0;
};

// The factory key of the item classes a user may add by hand.
class IAddablePlaylistItem : public virtual IPlaylistItem {
public:
  static constexpr TGUID IID = "{D74131BA-3E15-4E0E-98DA-53792C55F130}"_guid;
};
