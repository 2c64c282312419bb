#pragma once

#include "Playlist/IAudioSource.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Objects/IUpdateObject.h"

#include <QString>

#include <cstdint>

class IPlaylistItem;

// Runs the audio source of one playlist item on a fixed set of playback devices: play, pause, stop,
// manual and automatic fades, end monitoring, the EOF warning and the reactions to the cue markers
// the source reports. Turns the source's "AUDIOSOURCE_*" messages into the "SOURCECONTROL_*"
// messages below (sender: the control's object ID), which its owner (a player, a cart, a preview)
// reacts to. Volumes in dB (0 = unity, -999 = silence), positions and durations in seconds.
// Every operation takes the control's lock; any thread. Operations called in a state where they do
// nothing return silently.
class ISourceControl : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{E8329F56-A344-451B-990B-CC90D9BF5D74}"_guid;

  virtual Ref<IPlaylistItem> GetItem() = 0;
  // The source built for the item at creation; never replaced.
  virtual Ref<IAudioSource> GetSource() = 0;
  // The item's IsCueable at creation.
  virtual bool IsCueable() = 0;
  // The source's GetIsPlaying.
  virtual bool IsPlaying() = 0;
  // The source's duration at creation; 0 for an item that is not cueable.
  virtual TTimeValue GetDuration() = 0;
  // The source position for a cueable item, else 0.
  virtual TTimeValue GetPosition() = 0;
  // Cueable items only; a control in scsEOF goes to scsPaused.
  virtual void SetPosition(TTimeValue iValue) = 0;
  virtual TSourceControlState GetState() = 0;
  virtual TSourceControlOptions GetOptions() = 0;
  // scoLogging, scoWorkActionLists and scoLoop are mirrored to the source's options.
  virtual void SetOptions(const TSourceControlOptions& iValue) = 0;
  // The instance clock (FakeNow) at the last Play.
  virtual TDateTime GetStartTime() = 0;
  // The source position at the last Play (cueable items).
  virtual TTimeValue GetStartPosition() = 0;
  // The millisecond tick count of the clock at the last Play.
  virtual std::int64_t GetStartTickCount() = 0;
  virtual float GetVolume() = 0;
  // Passed to the source unless a fade runs (a running fade is not disturbed).
  virtual void SetVolume(float iValue) = 0;
  // Seconds before the end at which "SOURCECONTROL_EOFWARNING" fires; 0 or less: none.
  virtual TTimeValue GetEOFWarning() = 0;
  virtual void SetEOFWarning(TTimeValue iValue) = 0;
  // The owner's fade length; 0 or less: the item's or the instance's default.
  virtual TTimeValue GetFadeDuration() = 0;
  virtual void SetFadeDuration(TTimeValue iValue) = 0;
  // Seconds since the last Play, in every state.
  virtual TTimeValue GetPlaybackDuration() = 0;
  // The Start Next marker has been passed since the last Play.
  virtual bool IsAfterStartNext() = 0;
  // The warning is on, the item cueable, the control plays or fades and the source is past the
  // warning position.
  virtual bool IsAfterEOFWarning() = 0;
  // From scsStopped or scsPaused. A start at a target the source can keep (CanPlayAt) is
  // scheduled: the audio begins on the target's frame of the device's mixer while the control
  // stays as it is, until Play is called again, which takes the playback over where it is by then
  // (or starts it at once when the frame has not come); Stop cancels it. Another target plays at
  // once.
  virtual void Play(const TAudioStartTarget& iAt) = 0;
  void Play() { Play(TAudioStartTarget{}); }
  // Whether Play can schedule a start at that target now.
  virtual bool CanPlayAt(const TAudioStartTarget& iAt) = 0;
  // A scheduled start waits for its frame or, begun, for the Play that takes it over.
  virtual bool IsStartScheduled() = 0;
  // From scsPlaying or scsFading.
  virtual void Pause() = 0;
  // From any state (a scheduled start included); stops and rewinds the source.
  virtual void Stop() = 0;
  // A manual fade, from scsPlaying.
  virtual void FadeOut() = 0;
  // Plays the last iDuration seconds of a cueable item (a negative length: the instance's
  // end-monitoring length).
  virtual void EndMon(TTimeValue iDuration) = 0;
};

// Messages of a source control (sender: the control). "SOURCECONTROL_EOF" carries the played
// seconds (double); the PFL kinds' START/STOP messages carry the item and the new count. An item
// travels in a message as a Ref<IBasePlaylistItem>.
inline const QString kSourceControlChange = QStringLiteral("SOURCECONTROL_CHANGE");
inline const QString kSourceControlEOF = QStringLiteral("SOURCECONTROL_EOF");
inline const QString kSourceControlFade = QStringLiteral("SOURCECONTROL_FADE");
inline const QString kSourceControlStartNext = QStringLiteral("SOURCECONTROL_STARTNEXT");
inline const QString kSourceControlEOFWarning = QStringLiteral("SOURCECONTROL_EOFWARNING");
// Data: the item (interface), the marker type's ordinal.
inline const QString kOnAirSourceControlMarker = QStringLiteral("ONAIRSOURCECONTROL_MARKER");
inline const QString kPFLSourceControlStart = QStringLiteral("PFLSOURCECONTROL_START");
inline const QString kPFLSourceControlStop = QStringLiteral("PFLSOURCECONTROL_STOP");
inline const QString kExtPFLSourceControlStart = QStringLiteral("EXTPFLSOURCECONTROL_START");
inline const QString kExtPFLSourceControlStop = QStringLiteral("EXTPFLSOURCECONTROL_STOP");
