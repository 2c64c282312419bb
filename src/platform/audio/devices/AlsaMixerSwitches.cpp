/*
 * Turns the switches of an ALSA simple mixer on or off and lists the cards, directions and
 * elements they belong to. No mixer stays open between calls: a call that needs one opens it, and
 * the handle closes it on leaving the scope. Muting and the source list filter the elements with
 * the same test in the same order, so a position in that list is the source number to mute. Muting
 * passes errors on as exceptions, while the destination and source lists come back empty.
 */
#include "platform/audio/devices/AlsaMixerSwitches.h"

#include "platform/audio/devices/EAudioDevice.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <alsa/asoundlib.h>

#include <cstdlib>
#include <memory>

namespace {

struct TAlsaMixerCloser {
  void operator()(snd_mixer_t* iMixer) const { snd_mixer_close(iMixer); }
};
using TAlsaMixerHandle = std::unique_ptr<snd_mixer_t, TAlsaMixerCloser>;

void CheckAlsaMixerCall(int iResult, const char* iCall) {
  if (iResult < 0)
    throw EAudioDevice(
        FormatText(QStringLiteral("ALSA mixer: %s failed: %s"),
                   {QString::fromLatin1(iCall), QString::fromLocal8Bit(snd_strerror(iResult))}));
}

TAlsaMixerHandle OpenAlsaMixer(int iCard) {
  snd_mixer_t* mixer = nullptr;
  CheckAlsaMixerCall(snd_mixer_open(&mixer, 0), "snd_mixer_open");
  // The handle owns the mixer from here on, so a throw from a later step still closes it.
  TAlsaMixerHandle handle(mixer);
  const QByteArray name = "hw:" + QByteArray::number(iCard);
  if (iCard < 0 || snd_mixer_attach(mixer, name.constData()) < 0)
    throw EAudioDevice(FormatText(Translate("Mixer device %d not found"), {iCard}));
  // The mixer has simple elements to walk only after the element class is registered and the
  // controls are loaded, in this order.
  CheckAlsaMixerCall(snd_mixer_selem_register(mixer, nullptr, nullptr), "snd_mixer_selem_register");
  CheckAlsaMixerCall(snd_mixer_load(mixer), "snd_mixer_load");
  return handle;
}

// An active element with a switch of that direction: a source of the destination.
bool IsSwitchOf(snd_mixer_elem_t* iElement, bool iPlayback) {
  if (!snd_mixer_selem_is_active(iElement)) return false;
  return iPlayback ? snd_mixer_selem_has_playback_switch(iElement)
                   : snd_mixer_selem_has_capture_switch(iElement);
}

}  // namespace

void SetAlsaMixerSwitchMute(int iCard, int iDestination, int iSource, bool iMute) {
  const TAlsaMixerHandle mixer = OpenAlsaMixer(iCard);
  const bool playback = iDestination == 0;
  if (iDestination == 0 || iDestination == 1) {
    int index = 0;
    for (snd_mixer_elem_t* element = snd_mixer_first_elem(mixer.get()); element;
         element = snd_mixer_elem_next(element)) {
      // The count moves only for elements that pass the filter: with iSource 1 the first switch
      // compares 0 and is skipped, an element without a switch leaves the count at 1, and the next
      // switch matches.
      if (!IsSwitchOf(element, playback) || index++ != iSource) continue;
      const int on = iMute ? 0 : 1;
      if (playback)
        CheckAlsaMixerCall(snd_mixer_selem_set_playback_switch_all(element, on),
                           "snd_mixer_selem_set_playback_switch_all");
      else
        CheckAlsaMixerCall(snd_mixer_selem_set_capture_switch_all(element, on),
                           "snd_mixer_selem_set_capture_switch_all");
      return;
    }
  }
  // Also reached for a destination other than 0 or 1 and for a negative source, which no count
  // equals.
  throw EAudioDevice(FormatText(Translate("Mixer line %d/%d not found"), {iDestination, iSource}));
}

QStringList AlsaMixerCardNames() {
  QStringList names;
  int card = -1;
  while (snd_card_next(&card) >= 0 && card >= 0) {
    // The list's index is the card number: cards missing in between keep their place.
    while (names.size() < card) names.append(QStringLiteral("hw:%1").arg(names.size()));
    char* name = nullptr;
    // ALSA allocates the name and leaves freeing it to the caller.
    if (snd_card_get_name(card, &name) >= 0 && name) {
      names.append(QString::fromLocal8Bit(name));
      std::free(name);
    } else {
      names.append(QStringLiteral("hw:%1").arg(card));
    }
  }
  return names;
}

QStringList AlsaMixerDestinationNames(int iCard) {
  try {
    // The returned handle is dropped at once, which closes the mixer again: only whether it opens
    // matters.
    OpenAlsaMixer(iCard);
  } catch (const EAudioDevice&) {
    return {};
  }
  return {Translate("Playback"), Translate("Capture")};
}

QStringList AlsaMixerSourceNames(int iCard, int iDestination) {
  if (iDestination != 0 && iDestination != 1) return {};
  QStringList names;
  try {
    const TAlsaMixerHandle mixer = OpenAlsaMixer(iCard);
    for (snd_mixer_elem_t* element = snd_mixer_first_elem(mixer.get()); element;
         element = snd_mixer_elem_next(element))
      if (IsSwitchOf(element, iDestination == 0))
        names.append(QString::fromLocal8Bit(snd_mixer_selem_get_name(element)));
  } catch (const EAudioDevice&) {
    return {};
  }
  return names;
}
