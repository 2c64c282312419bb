#pragma once

#include "Classes/Base/Ref.h"

class IStrings;
class QMimeData;

// The local files of a drop ("text/uri-list"), in drop order.
Ref<IStrings> GetDroppedFileNames(const QMimeData& iDrop);
