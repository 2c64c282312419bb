#pragma once

#include "Playlist/IAudioCartwallItem.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Objects/IUpdateObject.h"

// The playout's source control, which this layer does not see; only the playout and the cartwall
// above it call GetCurrentSourceControl.
class ISourceControl;

// The player of one audio cart: it loads the cart's item on a thread of its own, plays it on the
// source control of the cartwall's mode (on air, PFL, voice tracking), keeps the player state and
// the cart's volume, obeys click and text commands and announces "CARTPLAYERCONTROL_*" messages.
// Any thread; every operation takes the cartwall's lock.
class ICartPlayerControl : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{FAE81DA0-2DEF-4A64-B9FF-7358ED4B8041}"_guid;

  virtual Ref<IAudioCartwallItem> GetItem() = 0;
  virtual TPlayerState GetState() = 0;
  // The control of the cartwall's mode; none while not loaded (and for PFL and VT, none until the
  // cart first plays in that mode).
  virtual Ref<ISourceControl> GetCurrentSourceControl() = 0;
  // Why loading failed (state psError).
  virtual QString GetErrorMessage() = 0;
  // dB, 0 = unity.
  virtual float GetVolume() = 0;
  virtual void SetVolume(float iValue) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  virtual void FadeOut() = 0;
  // FadeOut for a cart with cioFadeOnStopCommand, else Stop.
  virtual void StopOrFadeOut() = 0;
  // What a click on the cart does in its state.
  virtual void Click() = 0;
  // One of the command words or a VOLUME form; anything else is ignored.
  virtual void ExecuteCommand(const QString& iCommand) = 0;
  virtual void ExecuteItemCommand(TCartwallItemCommand iCommand) = 0;
};

// Messages of a cart player (sender: the player). Data: the cart (Ref<IAudioCartwallItem>) first;
// STOP adds the played seconds, TRIGGERS the condition's ordinal.
inline const QString kCartPlayerControlChange = QStringLiteral("CARTPLAYERCONTROL_CHANGE");
inline const QString kCartPlayerControlStart = QStringLiteral("CARTPLAYERCONTROL_START");
inline const QString kCartPlayerControlStop = QStringLiteral("CARTPLAYERCONTROL_STOP");
inline const QString kCartPlayerControlFadeOut = QStringLiteral("CARTPLAYERCONTROL_FADEOUT");
inline const QString kCartPlayerControlEOFWarning = QStringLiteral("CARTPLAYERCONTROL_EOFWARNING");
inline const QString kCartPlayerControlTriggers = QStringLiteral("CARTPLAYERCONTROL_TRIGGERS");
