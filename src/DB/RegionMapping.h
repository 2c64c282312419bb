#pragma once

#include "Classes/Base/Encodings.h"

#include <QString>

#include <cstdint>

// How a sub-playlist position rearranges the region containers of the sub-playlist it takes:
// - empty text, a single 0 or a single word: nothing changes;
// - a single number N (1 to 255): each region container becomes a plain container of region N;
// - a comma list: region i gets the content of region number i of the list (0 or a word: none),
//   the regions after the list keep their own.
class TRegionMapping {
public:
  static TRegionMapping Parse(const QString& iText);

  bool ChangesNothing() const { return fNothing; }
  // The one region of a single number; 0 for a list.
  std::uint8_t SingleRegion() const { return fSingle; }
  // For a list: the old region whose content region iRegion (1 to 255) gets; 0 for none.
  std::uint8_t SourceOf(std::uint8_t iRegion) const {
    return iRegion <= fListLength ? fMap[iRegion] : iRegion;
  }

private:
  bool fNothing = true;
  std::uint8_t fSingle = 0;
  int fListLength = 0;
  TByteMapping fMap{};
};
