#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Logging/IBasePlaylistItem.h"
#include "Playlist/IPlaylistItemMetadata.h"

#include <QMetaType>
#include <QString>

// "EDIT_PLAYLISTITEM" asks the station's window for the item properties of an item of one of its
// playlist views: data 0 the item (Ref<IBasePlaylistItem>), data 1 its metadata
// (Ref<IPlaylistItemMetadata>, may be empty), data 2 the view (QObject*).
inline const QString kEditPlaylistItemMessage = QStringLiteral("EDIT_PLAYLISTITEM");

Q_DECLARE_METATYPE(Ref<IPlaylistItemMetadata>)
