#pragma once

#include "Classes/Base/IInterface.h"

// Services of the running instance whose subsystems are not part of the program yet. The instance
// hands out none of them; each declaration moves to its subsystem's own header when that subsystem
// arrives (and leaves this file).
class IDatabaseList : public virtual IInterface {};
