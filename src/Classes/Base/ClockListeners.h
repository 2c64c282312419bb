#pragma once

#include <functional>

// Calls iChanged on the installing thread each time a TClockScope installs or restores a clock, so
// that a thread waiting on the clock before takes its wait up on the new one (without a listener it
// would have to bound every wait). Until RemoveClockListener with the returned number.
int AddClockListener(std::function<void()> iChanged);
void RemoveClockListener(int iListener);

// Calls every listener (TClockScope, after a clock was installed or restored).
void NotifyClockListeners();
