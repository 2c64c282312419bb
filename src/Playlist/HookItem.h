#pragma once

#include "Classes/Base/Ref.h"

class IInstanceData;
class IPlaylistItem;

// A copy of a cueable item that plays only its hook: cue-in, fade-in, fade-out and cue-out come
// from the item's hook cue points, or from the defaults of section "Options" ("DefaultHookStart",
// "DefaultHookDuration", "DefaultFadeIn", "DefaultFadeOut") where they are unset. The copy has no
// database link, cue data, envelope, padding or type, and is titled "[HOOK] <title>". Raises
// EMessage for an item that is not cueable.
Ref<IPlaylistItem> CreateHookItem(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem);
