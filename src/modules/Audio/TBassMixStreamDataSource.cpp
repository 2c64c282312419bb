/*
 * Feeds one client stream of the stream data into a device's mixer. The constructor fetches the
 * stream, prepares it and plugs it in running, so there is no separate opening step. Being plugged
 * in and being counted are two things: PlugIn leaves the mixer's source count alone, so
 * ChangeDevices has to carry both over to the new mixer.
 */
#include "modules/Audio/TBassMixStreamDataSource.h"

#include "modules/Audio/BassTools.h"
#include "modules/Audio/IBassMixerPlaybackDevice.h"
#include "Classes/Base/EInterfaceCastError.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/mixer/AudioMixerLibrary.h"

const TInstanceObjectClass& TBassMixStreamDataSource::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassMixStreamDataSource, TBaseBassStreamDataSource>(
      QStringLiteral("TBassMixStreamDataSource"), {});
  return info;
}

TBassMixStreamDataSource::TBassMixStreamDataSource(const Ref<IInstanceData>& iInstance,
                                                   const Ref<IPlaylistItem>& iItem,
                                                   const QString& iPlaybackDeviceID,
                                                   const Ref<IBassStreamData>& iStreamData, int iTimeout,
                                                   double iDelay, double iFadeIn, const Ref<IBassMixer>& iMixer)
    : TBaseBassStreamDataSource(iInstance, iItem, iPlaybackDeviceID, iStreamData, iTimeout, iDelay, iFadeIn),
      fMixer(iMixer) {
  TUpdateGuard guard(*this);
  fMixed = true;
  fChannel = fStreamData->GetClientStream(asfDecode | asfFloat);
  PrepareChannel();
  PlugIn();
}

TBassMixStreamDataSource::~TBassMixStreamDataSource() {
  MarkDeleting();
  // Stopped in this destructor because a virtual call made from a base destructor would no longer
  // reach DeactivateChannel here, and fMixer would be gone by then.
  if (fIsActive) Stop();
  if (fChannel != 0) AudioMixerChannelRemove(fChannel);
}

void TBassMixStreamDataSource::PlugIn() {
  TMixMatrix matrix;
  std::uint32_t flags = 0;
  GetRegionMatrix(*fMixer, fChannel, 0, matrix, flags);
  // Paused on entry so that nothing is mixed before the matrix is set. The last call clears the
  // pause again: mifPause is the mask, 0 the new value.
  AudioMixerStreamAddChannel(fMixer->GetChannel(), fChannel, flags | mifPause | mifBuffer);
  if (flags == mifMatrix) AudioMixerChannelSetMatrix(fChannel, matrix.data());
  AudioMixerChannelFlags(fChannel, 0, mifPause);
}

bool TBassMixStreamDataSource::CanChangeDevices(const TPlaybackDeviceArray& iDevices) {
  if (iDevices.empty()) throw ERangeError(Translate("Range check error"));
  return Supports<IBassMixerPlaybackDevice>(iDevices.front()) != nullptr;
}

void TBassMixStreamDataSource::ChangeDevices(const TPlaybackDeviceArray& iDevices) {
  if (iDevices.empty()) throw ERangeError(Translate("Range check error"));
  const Ref<IBassMixerPlaybackDevice> device = InterfaceCast<IBassMixerPlaybackDevice>(iDevices.front());
  TUpdateGuard guard(*this);
  // Leaves the old mixer while fMixer still names it; otherwise the old count would keep a source
  // that the new mixer counts as well.
  AudioMixerChannelRemove(fChannel);
  if (fIsActive) fMixer->SourceRemoved(fChannel);
  fMixer = device->GetMixer(0);
  fPlaybackDeviceID = device->GetID();
  PlugIn();
  if (fIsActive) fMixer->SourceAdded(fChannel);
}
