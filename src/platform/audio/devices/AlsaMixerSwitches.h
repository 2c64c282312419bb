#pragma once

// The mute switches of a sound card's ALSA simple mixer, addressed as mixer-line settings address
// the lines of a sound-card mixer: the card number (as in "hw:<card>"), the destination (0 the
// playback switches, 1 the capture switches) and the source (the n-th simple element with such a
// switch, in the mixer's enumeration order). Muting turns the element's switch off on all its
// channels, unmuting turns it on. Opens the mixer for the one call; raises EAudioDevice for a card,
// destination or source that does not exist and for ALSA's errors.
void SetAlsaMixerSwitchMute(int iCard, int iDestination, int iSource, bool iMute);
