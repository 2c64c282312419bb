#pragma once

#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/TPlaylistItem.h"

// A cartwall page file in a playlist (class ID "CartwallPage", element "Filename" when not empty):
// it plays nothing; the cartwall opens its page when it is dropped there.
class TCartwallPagePlaylistItem : public TPlaylistItem, public virtual ICartwallPagePlaylistItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TCartwallPagePlaylistItem(const Ref<IInstanceData>& iInstance);

  QString GetFilename() override { return ReadLocked(fFilename); }
  void SetFilename(const QString& iValue) override { SetFieldDefault(fFilename, iValue); }

private:
  QString fFilename;
};
