/*
 * Counts overlapping batches, so only the first begin and the last end raise events.
 */
#include "Playlist/TStringListEx.h"

void TStringListEx::BeginUpdate() {
  if (fUpdateCount.fetch_add(1) == 0 && fOnBeginUpdate) fOnBeginUpdate(*this);
}

void TStringListEx::EndUpdate() {
  if (fUpdateCount.fetch_sub(1) == 1 && fOnEndUpdate) fOnEndUpdate(*this);
}
