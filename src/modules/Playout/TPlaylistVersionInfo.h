#pragma once

#include "modules/Playout/IPlaylistVersionInfo.h"
#include "Classes/Objects/TUpdateObject.h"

// The version info of content that holds no database version (the only kind until the database
// model exists): clearing, copying and cloning keep it empty.
class TPlaylistVersionInfo : public TUpdateObject, public virtual IPlaylistVersionInfo {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TUpdateObject::TUpdateObject;

  void Clear() override {}
  void Assign(const Ref<IPlaylistVersionInfo>&) override {}
  Ref<IPlaylistVersionInfo> Clone() override;
};
