#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Devices/IAudioDevice.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Objects/IUpdateObject.h"

class ICueData;
class IEnvelope;
class IPlaylistItem;
struct TAudioStartTarget;

// The audio an item plays: what an item's BuildSource returns for a set of playback devices, built
// on the audio engine's devices or on the sources of the playlist layer. Volumes and amplifications
// are in dB (0 = unity, -999 = silence); positions and durations in seconds of the item's audio.
// A source reports "AUDIOSOURCE_EOF", "AUDIOSOURCE_ENDOFFADE", "AUDIOSOURCE_MARKER" (datum: the cue
// position type's ordinal) and "AUDIOSOURCE_CUEDATA_EOFWARNING" to its observers, sender its ID.
class IAudioSource : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{1D5B8E20-6A4C-4F73-9E0B-37C2A58F1D96}"_guid;

  virtual Ref<IPlaylistItem> GetItem() = 0;
  virtual std::uint8_t GetRegion() = 0;
  virtual void SetRegion(std::uint8_t iValue) = 0;
  virtual TAudioSourceCapabilities GetCapabilities() = 0;
  virtual TAudioSourceOptions GetOptions() = 0;
  virtual void SetOptions(const TAudioSourceOptions& iValue) = 0;
  virtual float GetAmplification() = 0;
  virtual void SetAmplification(float iValue) = 0;
  virtual float GetVolume() = 0;
  virtual void SetVolume(float iValue) = 0;
  virtual bool GetIsPlaying() = 0;
  // Starts playing. A start at a target the source can keep (CanStartAt) is scheduled: the source
  // waits in its device's mixer, prebuffered, and the mixing begins it on the target's frame. It
  // counts as started (GetIsPlaying, its log entry and start actions) only from the next Start,
  // which takes the playback over where it is by then, or begins it at once when the frame has
  // not come. Pause and Stop cancel a scheduled start. A target the source cannot keep is a start
  // at once.
  virtual void Start(const TAudioStartTarget& iAt) = 0;
  void Start();
  // Whether a start at that target can be scheduled now.
  virtual bool CanStartAt(const TAudioStartTarget& iAt) = 0;
  // A scheduled start waits for its frame, or has begun and waits for the Start that takes it over.
  virtual bool IsStartScheduled() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  virtual void FadeOut(TTimeValue iDuration) = 0;
  // Back to the item's Cue In.
  virtual void Reset() = 0;
  virtual bool CanChangeDevices(const TPlaybackDeviceArray& iDevices) = 0;
  virtual void ChangeDevices(const TPlaybackDeviceArray& iDevices) = 0;
  // Brings the source's own marker list into line with iValue (the markers are shared).
  virtual void SetCueData(const Ref<ICueData>& iValue) = 0;
  // The length of the opened audio in seconds; raises "Source is not cueable" when the source has
  // no time line.
  virtual TTimeValue GetDuration() = 0;
  virtual TTimeValue GetPosition() = 0;
  virtual void SetPosition(TTimeValue iValue) = 0;
  virtual float GetPitch() = 0;
  virtual void SetPitch(float iValue) = 0;
  virtual float GetTempo() = 0;
  virtual void SetTempo(float iValue) = 0;
  virtual void SetVolumeEnvelope(const Ref<IEnvelope>& iValue) = 0;
  virtual QString GetDynamicTitle() = 0;
  // Whether duration, position and seeking work.
  virtual bool IsCueable() = 0;
  // Whether the audio is still being written (a file being recorded).
  virtual bool IsGrowing() = 0;
  // Cue mode: a short loop at a position, for cueing by ear.
  virtual void CueModeOn(TTimeValue iPosition) = 0;
  virtual void CueModeOff() = 0;
};

// Where a start that follows another source lands on that source's playback.
enum TLeaderPoint : int {
  lptStartNext,  // where it passes its Start Next marker
  lptEnd         // where its playback ends: at its Cue Out (it stops there) or the end of its audio
};

// Where a start lands. Empty: at once. Otherwise on a frame of the mixer that plays the source:
// the one heard at Moment of the instance's clock (FakeNow), or the one where Leader, a source
// that plays in the same mixer, reaches LeaderPoint (so that a segue has neither gap nor overlap,
// whatever the block size).
struct TAudioStartTarget {
  TDateTime Moment = 0;
  Ref<IAudioSource> Leader;
  TLeaderPoint LeaderPoint = lptStartNext;

  bool IsImmediate() const { return Moment == 0 && !Leader; }
};

inline void IAudioSource::Start() {
  Start(TAudioStartTarget{});
}

// Peak levels of something that plays: one linear peak (0 to 1) per channel.
class ILevelInfo : public virtual IObservable {
public:
  static constexpr TGUID IID = "{DC19434C-BAA8-4DFE-9433-82B89BE6BDE1}"_guid;

  virtual void GetLevels(TLevelArray& oLevels) = 0;
};

// An item that wants to know when a logged playback of it starts.
class INotifyItemStarted : public virtual IInterface {
public:
  static constexpr TGUID IID = "{C0A9E4F2-3B71-4E58-8D26-A1F5B7C93E40}"_guid;

  virtual void ItemStarted(const Ref<IAudioSource>& iSource) = 0;
};

inline const QString kAudioSourceEOF = QStringLiteral("AUDIOSOURCE_EOF");
inline const QString kAudioSourceEndOfFade = QStringLiteral("AUDIOSOURCE_ENDOFFADE");
inline const QString kAudioSourceMarker = QStringLiteral("AUDIOSOURCE_MARKER");
inline const QString kAudioSourceEOFWarning = QStringLiteral("AUDIOSOURCE_CUEDATA_EOFWARNING");
