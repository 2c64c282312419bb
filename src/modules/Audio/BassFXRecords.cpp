/*
 * Builds the typed parameter record for an effect from a flat list of cells and passes it to the
 * audio library. The effect type selects the record, and cell i fills field i.
 */
#include "modules/Audio/BassFXRecords.h"

#include "platform/audio/AudioLibrary.h"

bool SetFXCells(TAudioHandle iFX, TAudioFXType iType, const TBassFXCells& iCells) {
  const auto sizeIs = [&](std::size_t iCount) { return iCells.size() == iCount; };
  // Cells convert to the type the field needs: a float cell of 2.7 read as an integer gives 2.
  const auto f = [&](std::size_t i) { return iCells[i].AsFloat(); };
  const auto n = [&](std::size_t i) { return iCells[i].AsInteger(); };
  switch (iType) {
    case afxVolume: {
      // The count is checked before the first access, because f and n index the vector without a
      // bounds check.
      if (!sizeIs(2)) return FailAudio(aeIllParam);
      const TAudioFXVolume record{n(0), f(1)};
      return AudioFXSetParameters(iFX, &record);
    }
    case afxDamp: {
      if (!sizeIs(6)) return FailAudio(aeIllParam);
      const TAudioFXDamp record{f(0), f(1), f(2), f(3), f(4), n(5)};
      return AudioFXSetParameters(iFX, &record);
    }
    case afxCompressor: {
      if (!sizeIs(4)) return FailAudio(aeIllParam);
      const TAudioFXCompressor record{f(0), f(1), f(2), n(3)};
      return AudioFXSetParameters(iFX, &record);
    }
    case afxCompressor2: {
      if (!sizeIs(6)) return FailAudio(aeIllParam);
      const TAudioFXCompressor2 record{f(0), f(1), f(2), f(3), f(4), n(5)};
      return AudioFXSetParameters(iFX, &record);
    }
    case afxEcho4: {
      if (!sizeIs(6)) return FailAudio(aeIllParam);
      // The fifth field is a switch: any nonzero integer turns it on.
      const TAudioFXEcho4 record{f(0), f(1), f(2), f(3), n(4) != 0, n(5)};
      return AudioFXSetParameters(iFX, &record);
    }
    default:
      return FailAudio(aeIllParam);
  }
}
