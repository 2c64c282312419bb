// Short items (sweepers, jingles, station IDs) between songs, by transition rules.
#include "DB/TDBPlaylistGenerator.h"

#include "DB/IDBTransitionTemplate.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItemKinds.h"

// The first match wins, so the order is the precedence: after a fixed song and before a hard-timed
// one the result is timBacktimed, not timFixed.
TTiming TDBPlaylistGenerator::TransitionTiming(TTiming iPrevious, TTiming iNext) {
  if (iPrevious == timExcluded || iNext == timExcluded) return timExcluded;
  if (iNext == timHard || iNext == timSoft || iNext == timBacktimed) return timBacktimed;
  if (iPrevious == timFixed || iNext == timFixed) return timFixed;
  return timNormal;
}

void TDBPlaylistGenerator::InsertTransitions(const Ref<IPlaylist>& iPlaylist, const Ref<IDBTransitionRuleList>& iRules) {
  if (!iRules || iRules->GetCount() == 0) return;
  Ref<IPlaylistItem> previous;
  int songs = 0;
  // The count is read at every step: the walk inserts items.
  for (int i = 0; i < iPlaylist->GetCount(); ++i) {
    const Ref<IPlaylistItem> current = iPlaylist->GetItem(i);
    if (current->GetItemType() != pitMusic) {
      // An error item between two songs does not break their run.
      if (!Supports<IErrorPlaylistItem>(current)) {
        previous = {};
        songs = 0;
      }
      continue;
    }
    bool applied = false;
    // Needs a song before this one, so nothing is inserted ahead of the first song of a run. The
    // first rule that passes is the only one applied.
    for (int r = 0; songs >= 1 && r < iRules->GetCount() && !applied; ++r) {
      const Ref<IDBTransitionRule> rule = iRules->GetItem(r);
      if (!TransitionRulePasses(rule, previous, current, songs)) continue;
      const TTiming timing = TransitionTiming(previous ? previous->GetTiming() : timNormal, current->GetTiming());
      Ref<IPlaylistItem> opener, item, closer;
      PickFromFolder(rule->GetFolder(), rule->GetRecursive(), pitUnknown, {}, fCurrentSlot, item, opener, closer);
      for (const Ref<IPlaylistItem>& part : {opener, item, closer}) {
        if (!part) continue;
        // The timing belongs to this one gap, so it is set on a clone and not on the picked item.
        const Ref<IPlaylistItem> copy = Supports<IPlaylistItem>(part->Clone());
        copy->SetTiming(timing);
        InsertIntoSelection(iPlaylist, i, copy);
        // Keeps i on the current song, which each insertion pushes back by one; otherwise the walk
        // would meet that song again.
        ++i;
      }
      applied = true;
    }
    // After an insertion the current song is the first of a new run, so the rules see a count of 1
    // at the next song.
    songs = applied ? 1 : songs + 1;
    previous = current;
  }
}
