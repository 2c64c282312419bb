#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Base/TDateTime.h"

class IStrings;

// How far apart the playlist generator keeps plays of the same track, artist and title: the
// separations in whole hours and the penalty points per hour that a candidate falls short of each.
// Read from the database's configuration, or from a folder's when it overrides them.
struct TDBSchedulerSettings {
  int TrackSeparation = 3;
  int TrackSeparationPenalty = 2;
  int ArtistSeparation = 2;
  int ArtistSeparationPenalty = 1;
  int TitleSeparation = 3;
  int TitleSeparationPenalty = 1;

  // Each key's value from the name=value map; its default when missing, empty or not a number.
  void LoadFromStrings(const Ref<IStrings>& iValues);
  // The six values as decimal texts under their keys.
  void SaveToStrings(const Ref<IStrings>& oValues) const;
};

// The whole hours from iLastUse to iSlot, a half going to the even neighbour; 0 when iLastUse lies
// after iSlot. A never-used item (iLastUse 0) counts from 30 Dec 1899.
int SeparationHours(TDateTime iSlot, TDateTime iLastUse);
