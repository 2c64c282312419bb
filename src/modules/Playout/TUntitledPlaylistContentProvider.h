#pragma once

#include "modules/Playout/TBasePlaylistContentProvider.h"

// Content without a source: "(Untitled)", the same as any other untitled content, never saved.
class TUntitledPlaylistContentProvider : public TBasePlaylistContentProvider,
                                         public virtual IUntitledPlaylistContentProvider {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TBasePlaylistContentProvider::TBasePlaylistContentProvider;

  QString GetShortCaption() override;
  bool Equals(const Ref<IPlaylistContentProvider>& iOther) override;
  bool CanSaveContent() override { return false; }
  // Raises "Cannot save to Untitled".
  void SaveContent(const Ref<IPlaylist>& iContent, const Ref<IPlaylist>& iBaseContent,
                   Ref<IPlaylistVersionInfo>& ioVersionInfo) override;
  void GetCurrentContent(Ref<IPlaylist>& oContent, Ref<IPlaylistVersionInfo>& oVersionInfo) override;
};
