/*
 * Carries a command text as a playlist item and declares it as a persistent field, so that it is
 * loaded and saved with the item; the constructor sets the title, type and timing and leaves the
 * text empty.
 */
#include "Playlist/TCommandPlaylistItem.h"

#include "Classes/Serialization/PersistentFields.h"

const TInstanceObjectClass& TCommandPlaylistItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TCommandPlaylistItem, TPlaylistItem>(
      QStringLiteral("TCommandPlaylistItem"),
      {ClassIDAttribute(QStringLiteral("Command")), ClassDescriptionAttribute(QStringLiteral("Command")),
       PersistentFieldsAttribute(
           {PersistentString(&TCommandPlaylistItem::fCommand, QStringLiteral("Command"))})});
  return info;
}

TCommandPlaylistItem::TCommandPlaylistItem(const Ref<IInstanceData>& iInstance) : TPlaylistItem(iInstance) {
  SetTitle(QStringLiteral("COMMAND"));
  SetItemType(pitCommand);
  SetTiming(timExcluded);
}
