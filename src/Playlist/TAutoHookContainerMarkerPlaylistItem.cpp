/*
 * Registers the marker's class with its class ID and description, and gives each new marker a
 * translated title and the type pitDummy; the rest of its behaviour comes from TPlaylistItem.
 */
#include "Playlist/TAutoHookContainerMarkerPlaylistItem.h"

#include "Classes/Base/Translate.h"

const TInstanceObjectClass& TAutoHookContainerMarkerPlaylistItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TAutoHookContainerMarkerPlaylistItem, TPlaylistItem>(
      QStringLiteral("TAutoHookContainerMarkerPlaylistItem"),
      {ClassIDAttribute(QStringLiteral("AutoHookContainerMarker")),
       ClassDescriptionAttribute(QStringLiteral("Automatic Hook Container Marker"))});
  return info;
}

TAutoHookContainerMarkerPlaylistItem::TAutoHookContainerMarkerPlaylistItem(const Ref<IInstanceData>& iInstance)
    : TPlaylistItem(iInstance) {
  SetTitle(Translate("Automatic Hook Container Marker"));
  SetItemType(pitDummy);
}
