#pragma once

#include "Classes/Base/Ref.h"

class IPlaylistItem;
class QObject;

// What a view of the program drags, for the boxes that hold one item.

// Whether the drag source is a view that drags playlist items.
bool OffersPlaylistItems(QObject* iSource);
// A copy of the first item it drags; none when it drags none.
Ref<IPlaylistItem> CopyOfFirstDraggedItem(QObject* iSource);
