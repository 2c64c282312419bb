#pragma once

#include <functional>

class QEvent;
class QObject;

// What a window does with a drag onto its widget that it refuses: ignore it (the widget never
// sees it) or pass it on to the widget, which may take drags of its own.
enum TRefusedDrag : int { rdIgnore, rdPassOn };

// The part of an event filter that takes playlist items dragged onto a widget: a drag (entering or
// moving) whose source iAccepts admits is offered its proposed action, and its drop is accepted
// and handed to iDrop. True when the filter has dealt with the event; false for events that are no
// drags and for refused drags passed on, which the filter leaves to its base. Main thread.
bool HandlePlaylistItemDrag(QEvent& iEvent, bool (*iAccepts)(QObject* iSource),
                            const std::function<void(QObject* iSource)>& iDrop, TRefusedDrag iRefused);
