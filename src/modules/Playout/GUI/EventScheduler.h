#pragma once

#include "Classes/Base/Ref.h"

class IInstanceData;
class QWidget;

// Opens the event scheduler window modally on the playout's event list and saves the list when
// the window closes. Without an event list (another kind of instance) the system log says so.
void EditEventList(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
