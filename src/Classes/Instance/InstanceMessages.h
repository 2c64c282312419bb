#pragma once

#include "Classes/Base/IInstanceData.h"
#include "Classes/Formats/IPersistentStorage.h"

#include <QMetaType>

// Interfaces that travel as values of the instance's messages.
Q_DECLARE_METATYPE(Ref<IRunnable>)
Q_DECLARE_METATYPE(Ref<IPersistentStorage>)
