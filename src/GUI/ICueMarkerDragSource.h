#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Base/TGUID.h"
#include "Classes/Formats/TrevalonTypes.h"

// A view from which a cue marker type can be dragged onto a waveform to set that marker there
// (the cue editors' marker lists). Main thread.
class ICueMarkerDragSource : public virtual IInterface {
public:
  static constexpr TGUID IID = "{4B7E1D02-9C3A-4F58-A6E1-2D8B5C07F934}"_guid;

  // True with the selected marker's type when one is selected.
  virtual bool GetSelectedPositionType(TCuePositionType& oType) = 0;
};
