#pragma once

// For front ends without a window (servers, importers): blocks the calling thread until the process
// is asked to end by SIGTERM or SIGINT, whichever thread the signal reaches. Returns the signal's
// number. The signals' default action (ending the process at once) is replaced for the rest of the
// process's life.
int WaitForTerminationSignal();
// Replaces the default action now, so that a signal that comes before the wait is not lost (the
// wait calls it too).
void CatchTerminationSignals();
// For front ends with a window: catches the signals (as CatchTerminationSignals) and returns the
// descriptor that becomes readable when one arrives, one byte (the signal's number) per signal;
// -1 when the signals keep their default action.
int TerminationSignalDescriptor();
