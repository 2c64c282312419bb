#pragma once

// What ALSA and libjack print by themselves ("Cannot connect to server socket" whenever no JACK
// server runs, "Unknown PCM" for every PCM of a plug-in that is not there: the rule on most
// machines, at every start) becomes debug lines of the Qt logging category "trevalon.audio.devices"
// instead of text on standard error. Once per process; the back ends of both call it before they
// reach their library (ALSA's plug-ins load libjack and libpulse themselves).
void RouteSoundLibraryMessages();
