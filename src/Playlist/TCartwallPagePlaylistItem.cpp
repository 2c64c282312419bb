/*
 * Keeps the name of a cartwall page file in a playlist item and declares it as a persistent field,
 * so that it is loaded and saved with the item; the constructor sets only the item type.
 */
#include "Playlist/TCartwallPagePlaylistItem.h"

#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TCartwallPagePlaylistItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TCartwallPagePlaylistItem, TPlaylistItem>(
      QStringLiteral("TCartwallPagePlaylistItem"),
      {ClassIDAttribute(QStringLiteral("CartwallPage")),
       ClassDescriptionAttribute(QStringLiteral("Cartwall Page")),
       PersistentFieldsAttribute(
           {PersistentString(&TCartwallPagePlaylistItem::fFilename, QStringLiteral("Filename"))})});
  return info;
}

TCartwallPagePlaylistItem::TCartwallPagePlaylistItem(const Ref<IInstanceData>& iInstance)
    : TPlaylistItem(iInstance) {
  SetItemType(pitCartwallPage);
}
