/*
 * Packs the IDs of items with changed underruns into a message datum and reads them back out.
 */
#include "Playlist/PlaylistChangeMessage.h"

#include "Classes/Objects/IBaseMessage.h"

QVariant UnderrunChangesDatum(const TPlaylistItemIDs& iItems) {
  return QVariant::fromValue(iItems);
}

std::optional<TPlaylistItemIDs> UnderrunChangesOf(const IBaseMessage& iMessage) {
  // An index of 1 needs at least two data. An empty list is still an answer, unlike nullopt.
  if (iMessage.GetDataCount() <= kPlaylistChangeUnderrunsDatum) return std::nullopt;
  const QVariant datum = iMessage.GetData(kPlaylistChangeUnderrunsDatum);
  if (!datum.canConvert<TPlaylistItemIDs>()) return std::nullopt;
  return datum.value<TPlaylistItemIDs>();
}
