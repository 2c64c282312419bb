#pragma once

#include "modules/Playout/IPlaylistContentProvider.h"
#include "Classes/Objects/TUpdateObject.h"

// The base of the content providers: the long caption is the short one.
class TBasePlaylistContentProvider : public TUpdateObject, public virtual IPlaylistContentProvider {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TUpdateObject::TUpdateObject;

  QString GetLongCaption() override { return GetShortCaption(); }

protected:
  // The current content as both kinds start it: a new empty playlist and an empty version info.
  void NewContent(Ref<IPlaylist>& oContent, Ref<IPlaylistVersionInfo>& oVersionInfo);
};
