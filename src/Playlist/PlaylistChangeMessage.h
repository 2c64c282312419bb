#pragma once

#include <QList>
#include <QVariant>

#include <optional>

class IBaseMessage;

// A playlist's "PLAYLIST_CHANGE" carries, after its change bits, the object IDs of the items whose
// entries' underrun its timing pass changed since its last message, so that a view need not read
// every entry's underrun after each change. A message without them cannot say (more changed than
// are worth listing): any entry's underrun may have changed.
using TPlaylistItemIDs = QList<qint64>;

inline constexpr int kPlaylistChangeUnderrunsDatum = 1;
// Beyond this many changed underruns a message no longer lists them.
inline constexpr int kPlaylistChangeUnderrunsListed = 512;

QVariant UnderrunChangesDatum(const TPlaylistItemIDs& iItems);
// The items the message lists; none when it cannot say.
std::optional<TPlaylistItemIDs> UnderrunChangesOf(const IBaseMessage& iMessage);
