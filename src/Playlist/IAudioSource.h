#pragma once

#include "Classes/Base/TDateTime.h"
#include "Classes/Objects/IUpdateObject.h"

// The audio an item plays: what an item's BuildSource returns for a set of playback devices, built
// on the audio engine's devices or on the sources of the playlist layer. Only the operations the
// items use so far are declared; the source base and the engine's sources complete it.
class IAudioSource : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{1D5B8E20-6A4C-4F73-9E0B-37C2A58F1D96}"_guid;

  // The length of the opened audio in seconds; raises "Source is not cueable" when the source has
  // no time line.
  virtual TTimeValue GetDuration() = 0;
  // Whether duration, position and seeking work.
  virtual bool IsCueable() = 0;
};
