#pragma once

#include "Classes/Base/Ref.h"

#include <Qt>

class IPlaylist;
class QWidget;

// Drags the items out of a view in the program's own clipboard format, so that views of this and of
// other instances take them; nothing happens for an empty list. Returns when the drop is done.
void StartPlaylistDrag(QWidget* iSource, const Ref<IPlaylist>& iItems, Qt::DropAction iAction);
