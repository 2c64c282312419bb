#pragma once

#include "Classes/Instance/IPlaylistItemFileSource.h"
#include "Classes/Objects/TInstanceObject.h"

// The playlist layer's IPlaylistItemFileSource: CreatePlaylistItemFromFile of the playlist factory,
// without a reference database.
class TPlaylistItemFileSource : public TInstanceObject, public virtual IPlaylistItemFileSource {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TPlaylistItemFileSource(const Ref<IInstanceData>& iInstance) : TInstanceObject(iInstance) {}

  Ref<IBasePlaylistItem> CreatePlaylistItemFromFile(const QString& iFilename, TFileImportTasks iTasks) override;
};
