#pragma once

#include "Classes/Base/Ref.h"

class IInstanceData;
class IPeakAnalyzer;
class IPlaylistItem;

// The peak analyser of an item's waveform: the factory's first peak-analyser class, given the item,
// for a file item; a multi analyser over region 0 of the content for an item that aggregates
// others; the dummy analyser (a full block) for every other item and when creating one fails.
Ref<IPeakAnalyzer> CreatePeakAnalyzerForItem(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem);
