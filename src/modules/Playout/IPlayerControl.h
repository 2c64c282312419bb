#pragma once

#include "modules/Playout/ISourceControl.h"
#include "Classes/Base/ColorText.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Objects/IUpdateObject.h"

#include <QString>

#include <functional>

class IAudioSource;
class IPlaylistItem;
class IPlaylistItemMetadata;

// One player of a playlist: the slot into which an item is loaded, started, paused, stopped,
// faded, pre-listened (PFL) and closed. It owns at most one on-air and one PFL source control for
// its item, runs the player state machine (psEmpty, psLoading, psLoaded, psPlaying, psFading,
// psEOF, psError, psPaused, psStopped; the other TPlayerState values are display states), turns the
// source controls' events into the "PLAYERCONTROL_*" messages below and answers the text commands
// addressed to its command ID. It decides no policy: Start, Stop, Pause, Reset, Close and PFL
// requests go through its owner's command handler (the playback control), which calls the player's
// own operations. Volumes in dB (0 = unity), positions and durations in seconds. Player controls are
// owned and freed by their owner (not reference counted). Any thread; every operation takes the
// player's lock, which a playlist player shares with its playback control.
class IPlayerControl : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{42CBF7C7-7588-478D-B708-2946B7765060}"_guid;

  virtual TPlayerState GetState() = 0;
  // The loaded item; none when empty.
  virtual Ref<IPlaylistItem> GetItem() = 0;
  virtual QString GetCaption() = 0;
  virtual void SetCaption(const QString& iValue) = 0;
  virtual TColor GetColor() = 0;
  virtual void SetColor(TColor iValue) = 0;
  virtual bool GetPFL() = 0;
  // Asks the owner for "PFL ON" or "PFL OFF" when the value differs from the current one.
  virtual void SetPFL(bool iValue) = 0;
  // The on-air control's position; 0 without one.
  virtual TTimeValue GetPosition() = 0;
  // The owner marks the player that plays next.
  virtual bool GetIsNext() = 0;
  virtual void SetIsNext(bool iValue) = 0;
  // The owner asks for automatic fades at the Fade Out marker.
  virtual bool GetAutoFadeOut() = 0;
  virtual void SetAutoFadeOut(bool iValue) = 0;
  // The player's index in its playlist (0-based).
  virtual int GetIndex() = 0;
  // The index of the owning playback control (0-based).
  virtual int GetPlaybackControlIndex() = 0;
  // The prefix of the text commands the player answers ("PLAYER 1-1").
  virtual QString GetCommandID() = 0;
  // The logical device ID of the player's devices ("Player0_0"; its PFL devices: + "_PFL").
  virtual QString GetDeviceConfigID() = 0;
  // The on-air control's source; none without one.
  virtual Ref<IAudioSource> GetSource() = 0;
  virtual Ref<ISourceControl> GetOnAirSourceControl() = 0;
  // Creates the PFL control on first use; raises "No item" without an item and "Error opening PFL
  // source: %s" when it cannot be built.
  virtual Ref<ISourceControl> GetPFLSourceControl() = 0;
  // The PFL control's source (so it creates the control too).
  virtual Ref<IAudioSource> GetPFLSource() = 0;
  virtual TTimeValue GetEOFWarning() = 0;
  virtual void SetEOFWarning(TTimeValue iValue) = 0;
  // Handed to the source controls; 0: the item's or the instance's default.
  virtual TTimeValue GetFadeDuration() = 0;
  virtual void SetFadeDuration(TTimeValue iValue) = 0;
  virtual float GetVolume() = 0;
  virtual void SetVolume(float iValue) = 0;
  virtual TPlayerControlOptions GetOptions() = 0;
  virtual void SetOptions(const TPlayerControlOptions& iValue) = 0;
  // Playing (or fading automatically) and not yet past the Start Next marker; the playback
  // control counts active players.
  virtual bool IsActive() = 0;
  virtual bool IsAfterStartNext() = 0;
  virtual bool IsAfterEOFWarning() = 0;
  // Hands the request to the owner's open handler; does nothing else.
  virtual void Open(const Ref<IPlaylistItem>& iItem, const Ref<IPlaylistItemMetadata>& iMetadata,
                    const Ref<ISourceControl>& iSourceControl) = 0;
  virtual void Close() = 0;
  // Stops observing the item and drops item and metadata.
  virtual void ReleaseItem() = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual void Pause() = 0;
  virtual void Reset() = 0;
  // Fades out at once (not through the owner).
  virtual void FadeOut() = 0;
  // Asks the owner's can-open handler; oAccept stays as it is without one.
  virtual void CanOpen(const Ref<IPlaylistItem>& iItem, bool& oAccept) = 0;
  // The text of the last open or build failure.
  virtual QString GetErrorMessage() = 0;
  // Folds the toggles by the current state and calls the owner's command handler once with a
  // plain command; nothing without a handler.
  virtual void ExecutePlayerCommand(TPlayerCommand iCommand) = 0;
};

// The owner's handlers, called with the player as sender inside the player's update.
using TPlayerControlPlayerCommandEvent = std::function<void(IPlayerControl* iSender, TPlayerCommand iCommand)>;
using TPlayerControlCanOpenEvent =
    std::function<void(IPlayerControl* iSender, const Ref<IPlaylistItem>& iItem, bool& oAccept)>;
using TPlayerControlOpenEvent =
    std::function<void(IPlayerControl* iSender, const Ref<IPlaylistItem>& iItem,
                       const Ref<IPlaylistItemMetadata>& iMetadata, const Ref<ISourceControl>& iSourceControl)>;

// Change-detail bits of a player's change message.
inline constexpr std::uint32_t kPlayerChangedState = 1;    // state, caption, colour, next mark
inline constexpr std::uint32_t kPlayerChangedVolume = 2;
inline constexpr std::uint32_t kPlayerChangedSettings = 8;  // options, EOF warning, fade, auto fade, item types
inline constexpr std::uint32_t kPlayerChangedSources = 16;  // PFL switched, a control attached or released

// Messages of a player (sender: the player). Those marked with (id) start with the player type
// (ordinal), the parent index and the player index; an item travels as a Ref<IBasePlaylistItem>.
// (id) old state, new state (ordinals), item
inline const QString kPlayerControlStateChange = QStringLiteral("PLAYERCONTROL_STATECHANGE");
// (id) item
inline const QString kPlayerControlStart = QStringLiteral("PLAYERCONTROL_START");
// (id) played seconds (double), item
inline const QString kPlayerControlStop = QStringLiteral("PLAYERCONTROL_STOP");
// (id)
inline const QString kPlayerControlEOFWarning = QStringLiteral("PLAYERCONTROL_EOFWARNING");
inline const QString kPlayerControlPFLOn = QStringLiteral("PLAYERCONTROL_PFLON");
inline const QString kPlayerControlPFLOff = QStringLiteral("PLAYERCONTROL_PFLOFF");
inline const QString kPlayerControlChange = QStringLiteral("PLAYERCONTROL_CHANGE");
// Without identification data.
inline const QString kPlayerControlItemChange = QStringLiteral("PLAYERCONTROL_ITEMCHANGE");
inline const QString kLevelInfoChange = QStringLiteral("LEVELINFO_CHANGE");
// Posted by the build thread to the player's own queue only.
inline const QString kPlayerControlBuildReady = QStringLiteral("PLAYERCONTROL_BUILDREADY");
