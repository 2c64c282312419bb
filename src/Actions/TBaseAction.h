#pragma once

#include "Playlist/IAction.h"
#include "Classes/Serialization/TSerializableObject.h"

class IPlaybackControl;
class IPlayoutInstance;

// The base of every action: the stored fields every action has (element "Action" with "Class";
// "Title", "TimeOffset", "Playlist", "Options"), running it now or later, and what the action
// classes need to reach the playout and to expand their texts. Subclasses do their work in
// DoExecute and may own further objects (a nested action list) created in their constructors.
class TBaseAction : public TSerializableObject, public virtual IAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseAction(const Ref<IInstanceData>& iInstance);

  // The class description; subclasses add their parameters.
  QString GetCaption() override { return GetObjectClassDescription(); }
  // DoExecute inside the action's update bracket; errors reach the caller.
  void Execute(int iPlaylist, int iTimeOffset) override;
  // A one-action list run later (ExecuteAsync of the action list).
  void ExecuteAsync(int iDefaultPlaylist, int iTimeOffset) override;
  QString GetTitle() override { return ReadLocked(fTitle); }
  void SetTitle(const QString& iValue) override { SetFieldDefault(fTitle, iValue); }
  int GetTimeOffset() override { return ReadLocked(fTimeOffset); }
  void SetTimeOffset(int iValue) override { SetFieldDefault(fTimeOffset, iValue); }
  int GetPlaylist() override { return ReadLocked(fPlaylist); }
  void SetPlaylist(int iValue) override { SetFieldDefault(fPlaylist, iValue); }
  TActionOptions GetOptions() override { return ReadLocked(fOptions); }
  void SetOptions(const TActionOptions& iValue) override { SetFieldDefault(fOptions, iValue); }
  Ref<IAction> CloneAsAction() override;

protected:
  // The action's work, inside its update bracket.
  virtual void DoExecute(int iDefaultPlaylist, int iTimeOffset) = 0;

  // The instance as a playout instance; EActionError "No playout instance." when it is none.
  Ref<IPlayoutInstance> GetPlayoutInstance();
  // The playback control of the action's Playlist (iDefaultPlaylist when it is -1); EActionError
  // "Invalid playlist %d" for an index the playout does not have.
  Ref<IPlaybackControl> GetPlaybackControl(int iDefaultPlaylist);
  // The text with its template codes expanded for the instance clock shifted by iOffset plus the
  // action's TimeOffset (seconds); unchanged unless iForce or the option aoUseVariables is set.
  QString ExpandTemplate(const QString& iText, int iOffset, bool iForce);

private:
  QString fTitle;
  std::int32_t fTimeOffset = 0;
  std::int32_t fPlaylist = -1;
  TActionOptions fOptions;
};
