#pragma once

#include <QStringList>

// The mute switches of a sound card's ALSA simple mixer, addressed as mixer-line settings address
// the lines of a sound-card mixer: the card number (as in "hw:<card>"), the destination (0 the
// playback switches, 1 the capture switches) and the source (the n-th simple element with such a
// switch, in the mixer's enumeration order). Muting turns the element's switch off on all its
// channels, unmuting turns it on. Opens the mixer for the one call; raises EAudioDevice for a card,
// destination or source that does not exist and for ALSA's errors.
void SetAlsaMixerSwitchMute(int iCard, int iDestination, int iSource, bool iMute);
// The names of the cards, indexed by card number (a missing number keeps its place as "hw:<n>");
// of a card's two destinations ("Playback", "Capture"; none for a card that cannot be opened); and
// of a destination's sources in the order the switches are addressed (none when it cannot be read).
QStringList AlsaMixerCardNames();
QStringList AlsaMixerDestinationNames(int iCard);
QStringList AlsaMixerSourceNames(int iCard, int iDestination);
