#pragma once

#include "GUI/IInstanceFormAdapter.h"

// The factory record of a cue editor window: a player panel shows the one of highest class priority
// while its player pre-listens, and the item properties dialog embeds it. The editors themselves
// (waveform and list) are not part of this program yet: nothing registers under this interface.
class ICueEditor : public virtual IInstanceFormAdapter {
public:
  static constexpr TGUID IID = "{CFE61657-4E38-424F-BA45-8C1F02D06B93}"_guid;
};
