#pragma once

#include "modules/Playout/IPlaylistPlayerControl.h"
#include "modules/Playout/TPlayerControl.h"

class IMutex;

// The player of a playlist: created by its playback control with the control's lock (player and
// playlist lock together), configured from section "Player%d_%d" of category "Trevalon" (playlist
// and player index, 0-based), with the device nodes "Player%d_%d" and "Player%d_%d_PFL" (PFL falls
// back to the player's own device), the command ID "PLAYER %d-%d" (1-based) and every option
// switchable by the OPTION command.
class TOrdinaryPlayerControl : public TPlayerControl, public virtual IPlaylistPlayerControl {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TOrdinaryPlayerControl(const Ref<IInstanceData>& iInstance, int iPlaybackControlIndex, int iIndex,
                         const Ref<IMutex>& iMutex);

  int GetPlaybackControlIndex() override { return fPlaybackControlIndex; }
  TPlaylistItemTypes GetAutoLoadItemTypes() override { return ReadLocked(fAutoLoadItemTypes); }
  void SetAutoLoadItemTypes(const TPlaylistItemTypes& iValue) override {
    SetField(fAutoLoadItemTypes, kPlayerChangedSettings, iValue);
  }

protected:
  QString BuildDeviceConfigID() override;
  void RegisterDeviceNodes() override;

private:
  void LoadSettings();

  TPlaylistItemTypes fAutoLoadItemTypes = TPlaylistItemTypes::AllValues();
  const int fPlaybackControlIndex;
};
