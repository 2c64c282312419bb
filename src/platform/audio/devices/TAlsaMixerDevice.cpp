/*
 * Finds ALSA control devices that work as simple mixers and reads or sets the volume and mute
 * switch of their elements. Construction opens and loads the mixer, which the object then owns
 * until it is destroyed. Every volume or mute call first resolves its destination and connection
 * to an element through Element, then takes the playback or the capture branch of the ALSA calls.
 * Volumes pass through a pair of helpers that convert between the 0 to 65535 scale and the
 * element's own range. Failures surface as EAudioDevice, except while listing devices, where one
 * that does not open is left out.
 */
#include "platform/audio/devices/TAlsaMixerDevice.h"

#include "platform/audio/devices/EAudioDevice.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr long kAlsaMixerDeviceScale = 65535;

// ALSA reports errors as negative codes, so zero and positive results pass. The message carries
// the call's name and ALSA's own text for the code.
void CheckAlsaMixerDeviceCall(int iResult, const char* iCall) {
  if (iResult < 0)
    throw EAudioDevice(FormatText(QStringLiteral("ALSA mixer: %s failed: %s"),
                                  {QString::fromLatin1(iCall), QString::fromLocal8Bit(snd_strerror(iResult))}));
}

// Whether the control device opens as a simple mixer with at least one element.
bool AlsaMixerDeviceOpens(const QByteArray& iName) {
  snd_mixer_t* mixer = nullptr;
  if (snd_mixer_open(&mixer, 0) < 0) return false;
  // The order matters: elements exist only after a device is attached, the simple element class
  // registered and the mixer loaded. The && chain stops at the first step that fails.
  const bool opens = snd_mixer_attach(mixer, iName.constData()) >= 0 &&
                     snd_mixer_selem_register(mixer, nullptr, nullptr) >= 0 && snd_mixer_load(mixer) >= 0 &&
                     snd_mixer_first_elem(mixer) != nullptr;
  // Reached after a failed step too, so probing a device never leaves a handle open.
  snd_mixer_close(mixer);
  return opens;
}

// Values outside the scale are clamped first, so the result stays within the element's range. With
// a range of 0 to 31, 32768 gives 15.5002, rounded to step 16.
long ToAlsaMixerRange(int iValue, long iMin, long iMax) {
  const double share = std::clamp(iValue, 0, static_cast<int>(kAlsaMixerDeviceScale)) /
                       static_cast<double>(kAlsaMixerDeviceScale);
  return iMin + std::lround(share * static_cast<double>(iMax - iMin));
}

// The inverse of ToAlsaMixerRange, but only as fine as the element's steps: with a range of 0 to
// 31, step 16 reads back as 33825, even if 32768 was set.
int FromAlsaMixerRange(long iValue, long iMin, long iMax) {
  // A range without extent would divide by zero below.
  if (iMax <= iMin) return 0;
  return static_cast<int>(std::lround(static_cast<double>(iValue - iMin) * kAlsaMixerDeviceScale /
                                      static_cast<double>(iMax - iMin)));
}

}  // namespace

void TAlsaMixerDevice::TCloser::operator()(_snd_mixer* iMixer) const {
  snd_mixer_close(iMixer);
}

QStringList TAlsaMixerDevice::DeviceNames() {
  QStringList names;
  if (AlsaMixerDeviceOpens("default")) names.append(QStringLiteral("default"));
  // Starting from -1 asks ALSA for the first card; it sets card to -1 again after the last one,
  // which ends the loop.
  for (int card = -1; snd_card_next(&card) >= 0 && card >= 0;) {
    const QByteArray name = "hw:" + QByteArray::number(card);
    if (AlsaMixerDeviceOpens(name)) names.append(QString::fromLatin1(name));
  }
  return names;
}

TAlsaMixerDevice::TAlsaMixerDevice(const QString& iDeviceName) {
  snd_mixer_t* mixer = nullptr;
  CheckAlsaMixerDeviceCall(snd_mixer_open(&mixer, 0), "snd_mixer_open");
  // Ownership passes to fMixer before anything else can throw: the destructor does not run for a
  // constructor that throws, but the member still closes the mixer.
  fMixer.reset(mixer);
  if (snd_mixer_attach(mixer, iDeviceName.toLocal8Bit().constData()) < 0)
    throw EAudioDevice(FormatText(Translate("Mixer device %s not found"), {iDeviceName}));
  CheckAlsaMixerDeviceCall(snd_mixer_selem_register(mixer, nullptr, nullptr), "snd_mixer_selem_register");
  CheckAlsaMixerDeviceCall(snd_mixer_load(mixer), "snd_mixer_load");
  // The fallback, kept when the card's information cannot be read or its long name is empty.
  fProductName = iDeviceName;
  snd_hctl_t* hctl = nullptr;
  snd_ctl_card_info_t* info = nullptr;
  // Allocated on the stack, so it needs no free and is gone on return; the name is therefore
  // copied into fProductName.
  snd_ctl_card_info_alloca(&info);
  if (snd_mixer_get_hctl(mixer, iDeviceName.toLocal8Bit().constData(), &hctl) >= 0 &&
      snd_ctl_card_info(snd_hctl_ctl(hctl), info) >= 0 && *snd_ctl_card_info_get_longname(info))
    fProductName = QString::fromLocal8Bit(snd_ctl_card_info_get_longname(info));
}

TAlsaMixerDevice::~TAlsaMixerDevice() = default;

// Walks the mixer's list on each call and counts only active elements with a volume or switch of
// the wanted direction. Given a playback element, a capture-only one and another playback element,
// 0/1 is the third and 1/0 the second. An element with controls for both directions counts in
// both. The mixer owns the returned element.
snd_mixer_elem_t* TAlsaMixerDevice::Element(int iDestination, int iConnection) {
  const bool playback = iDestination == 0;
  if (iDestination == 0 || iDestination == 1) {
    int index = 0;
    for (snd_mixer_elem_t* element = snd_mixer_first_elem(fMixer.get()); element;
         element = snd_mixer_elem_next(element)) {
      if (!snd_mixer_selem_is_active(element)) continue;
      const bool ofDirection =
          playback ? snd_mixer_selem_has_playback_volume(element) || snd_mixer_selem_has_playback_switch(element)
                   : snd_mixer_selem_has_capture_volume(element) || snd_mixer_selem_has_capture_switch(element);
      if (ofDirection && index++ == iConnection) return element;
    }
  }
  // Reached for an unknown destination as well as for a connection that is negative or past the
  // last match, so callers may treat every destination other than 0 as capture.
  throw EAudioDevice(FormatText(Translate("Mixer line %d/%d not found"), {iDestination, iConnection}));
}

void TAlsaMixerDevice::SetMute(int iDestination, int iConnection, bool iMute) {
  snd_mixer_elem_t* element = Element(iDestination, iConnection);
  // ALSA's switch is on when sound passes, the opposite of mute.
  const int on = iMute ? 0 : 1;
  if (iDestination == 0) {
    if (!snd_mixer_selem_has_playback_switch(element)) throw EAudioDevice(Translate("The line has no mute switch"));
    CheckAlsaMixerDeviceCall(snd_mixer_selem_set_playback_switch_all(element, on),
                             "snd_mixer_selem_set_playback_switch_all");
  } else {
    if (!snd_mixer_selem_has_capture_switch(element)) throw EAudioDevice(Translate("The line has no mute switch"));
    CheckAlsaMixerDeviceCall(snd_mixer_selem_set_capture_switch_all(element, on),
                             "snd_mixer_selem_set_capture_switch_all");
  }
}

// Unlike SetMute, a line without a switch is no error here: it cannot be muted, so the answer is
// false. Only the front left channel is asked, while SetMute switches all channels.
bool TAlsaMixerDevice::IsMuted(int iDestination, int iConnection) {
  snd_mixer_elem_t* element = Element(iDestination, iConnection);
  int on = 1;
  if (iDestination == 0) {
    if (!snd_mixer_selem_has_playback_switch(element)) return false;
    CheckAlsaMixerDeviceCall(snd_mixer_selem_get_playback_switch(element, SND_MIXER_SCHN_FRONT_LEFT, &on),
                             "snd_mixer_selem_get_playback_switch");
  } else {
    if (!snd_mixer_selem_has_capture_switch(element)) return false;
    CheckAlsaMixerDeviceCall(snd_mixer_selem_get_capture_switch(element, SND_MIXER_SCHN_FRONT_LEFT, &on),
                             "snd_mixer_selem_get_capture_switch");
  }
  return on == 0;
}

void TAlsaMixerDevice::GetVolume(int iDestination, int iConnection, int& oLeft, int& oRight) {
  snd_mixer_elem_t* element = Element(iDestination, iConnection);
  long min = 0, max = 0, left = 0, right = 0;
  if (iDestination == 0) {
    if (!snd_mixer_selem_has_playback_volume(element)) throw EAudioDevice(Translate("The line has no volume"));
    snd_mixer_selem_get_playback_volume_range(element, &min, &max);
    CheckAlsaMixerDeviceCall(snd_mixer_selem_get_playback_volume(element, SND_MIXER_SCHN_FRONT_LEFT, &left),
                             "snd_mixer_selem_get_playback_volume");
    // A mono element has no right channel to read, so it reports its one value on both sides.
    right = left;
    if (!snd_mixer_selem_is_playback_mono(element))
      snd_mixer_selem_get_playback_volume(element, SND_MIXER_SCHN_FRONT_RIGHT, &right);
  } else {
    if (!snd_mixer_selem_has_capture_volume(element)) throw EAudioDevice(Translate("The line has no volume"));
    snd_mixer_selem_get_capture_volume_range(element, &min, &max);
    CheckAlsaMixerDeviceCall(snd_mixer_selem_get_capture_volume(element, SND_MIXER_SCHN_FRONT_LEFT, &left),
                             "snd_mixer_selem_get_capture_volume");
    right = left;
    if (!snd_mixer_selem_is_capture_mono(element))
      snd_mixer_selem_get_capture_volume(element, SND_MIXER_SCHN_FRONT_RIGHT, &right);
  }
  oLeft = FromAlsaMixerRange(left, min, max);
  oRight = FromAlsaMixerRange(right, min, max);
}

void TAlsaMixerDevice::SetVolume(int iDestination, int iConnection, int iLeft, int iRight) {
  snd_mixer_elem_t* element = Element(iDestination, iConnection);
  long min = 0, max = 0;
  if (iDestination == 0) {
    if (!snd_mixer_selem_has_playback_volume(element)) throw EAudioDevice(Translate("The line has no volume"));
    snd_mixer_selem_get_playback_volume_range(element, &min, &max);
    // With a single volume for the element, iLeft sets it and iRight is ignored.
    if (snd_mixer_selem_is_playback_mono(element)) {
      CheckAlsaMixerDeviceCall(snd_mixer_selem_set_playback_volume_all(element, ToAlsaMixerRange(iLeft, min, max)),
                               "snd_mixer_selem_set_playback_volume_all");
      return;
    }
    CheckAlsaMixerDeviceCall(
        snd_mixer_selem_set_playback_volume(element, SND_MIXER_SCHN_FRONT_LEFT, ToAlsaMixerRange(iLeft, min, max)),
        "snd_mixer_selem_set_playback_volume");
    CheckAlsaMixerDeviceCall(
        snd_mixer_selem_set_playback_volume(element, SND_MIXER_SCHN_FRONT_RIGHT, ToAlsaMixerRange(iRight, min, max)),
        "snd_mixer_selem_set_playback_volume");
  } else {
    if (!snd_mixer_selem_has_capture_volume(element)) throw EAudioDevice(Translate("The line has no volume"));
    snd_mixer_selem_get_capture_volume_range(element, &min, &max);
    // As for playback, a mono element takes iLeft alone.
    if (snd_mixer_selem_is_capture_mono(element)) {
      CheckAlsaMixerDeviceCall(snd_mixer_selem_set_capture_volume_all(element, ToAlsaMixerRange(iLeft, min, max)),
                               "snd_mixer_selem_set_capture_volume_all");
      return;
    }
    CheckAlsaMixerDeviceCall(
        snd_mixer_selem_set_capture_volume(element, SND_MIXER_SCHN_FRONT_LEFT, ToAlsaMixerRange(iLeft, min, max)),
        "snd_mixer_selem_set_capture_volume");
    CheckAlsaMixerDeviceCall(
        snd_mixer_selem_set_capture_volume(element, SND_MIXER_SCHN_FRONT_RIGHT, ToAlsaMixerRange(iRight, min, max)),
        "snd_mixer_selem_set_capture_volume");
  }
}
