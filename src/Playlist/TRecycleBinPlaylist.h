#pragma once

#include "Playlist/IRecycleBinPlaylist.h"
#include "Playlist/TPlaylist.h"

// The recycle bin (IRecycleBinPlaylist). The instance creates one through the factory, not owning
// its items.
class TRecycleBinPlaylist : public TPlaylist, public virtual IRecycleBinPlaylist {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TRecycleBinPlaylist(const Ref<IInstanceData>& iInstance, bool iOwnsObjects = false);
  ~TRecycleBinPlaylist() override;

  int GetMaxSize() override { return ReadLocked(fMaxSize); }
  void SetMaxSize(int iValue) override { SetFieldDefault(fMaxSize, iValue); }

protected:
  // Cuts the list first, so that the times, counts and change message are those of the cut list.
  void IncUpdateState() override;

private:
  int fMaxSize = 0;
};
