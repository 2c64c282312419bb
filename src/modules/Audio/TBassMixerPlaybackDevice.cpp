/*
 * Offers a range of a parent device's mixer channels as a playback device of its own and builds
 * the audio sources that play there. The submixer behind it exists only while somebody uses it:
 * the first acquisition creates it and the last release frees it. GetMixer ties the two together,
 * since each slave mixer it returns holds a locker on this device, and a source that keeps its
 * mixer thereby keeps the submixer open. The tap and the level meter hang on the submixer channel,
 * so they are detached or dropped whenever it goes.
 */
#include "modules/Audio/TBassMixerPlaybackDevice.h"

#include "modules/Audio/BassTools.h"
#include "modules/Audio/IBassAudioModule.h"
#include "modules/Audio/TBassFxMixCueableSource.h"
#include "modules/Audio/TBassHTTPStreamData.h"
#include "modules/Audio/TBassMixStreamDataSource.h"
#include "modules/Audio/TBassRecordStreamData.h"
#include "modules/Audio/TBassMultiAudioSource.h"
#include "modules/Audio/TBassLevelInfo.h"
#include "modules/Audio/TBassMixer.h"
#include "modules/Audio/TBassMixerTap.h"
#include "modules/Audio/TPlaybackDeviceAccessLocker.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Logging/ILogger.h"
#include "platform/audio/AudioLibrary.h"

namespace {

// The number is a fixed label passed by each check to tell the failures apart; it is not worked
// out from the position in the code.
QString AssertionFailure(int iLine) {
  return Translate("Assertion failure") +
         QStringLiteral(" (modules\\BassAudio\\BassMixerPlaybackDevice, line %1)").arg(iLine);
}

}  // namespace

const TInstanceObjectClass& TBassMixerPlaybackDevice::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassMixerPlaybackDevice, TUpdateObject>(
      QStringLiteral("TBassMixerPlaybackDevice"), {});
  return info;
}

TBassMixerPlaybackDevice::TBassMixerPlaybackDevice(const Ref<IInstanceData>& iInstance,
                                                   const Ref<IBassMixerProvider>& iParentDevice,
                                                   int iParentSubDevice, int iChannelOffset,
                                                   int iChannelCount, int iRegionCount,
                                                   const QString& iDeviceClass, const QString& iID,
                                                   const QString& iDisplayName, const QString& iSummary)
    : TUpdateObject(iInstance),
      fParentDevice(iParentDevice),
      fParentSubDevice(iParentSubDevice),
      fChannelOffset(iChannelOffset),
      fChannelCount(iChannelCount),
      fRegionCount(iRegionCount),
      fDeviceClass(iDeviceClass),
      fID(iID),
      fDisplayName(iDisplayName),
      fSummary(iSummary),
      fModule(GetBassAudioModule(iInstance)) {
  // The channels must split evenly into regions: 6 channels in 3 regions pass, 6 in 4 fail because
  // 2 are left over. The test for zero comes first, as the remainder would otherwise divide by it.
  if (iRegionCount <= 0 || iChannelCount % iRegionCount != 0) throw Exception(AssertionFailure(102));
}

TBassMixerPlaybackDevice::~TBassMixerPlaybackDevice() {
  MarkDeleting();
}

bool TBassMixerPlaybackDevice::IsMuted() {
  return fParentDevice->IsMixerMuted(fParentSubDevice);
}

Ref<IDeviceLocker> TBassMixerPlaybackDevice::CreateLocker() {
  return MakeRef<TPlaybackDeviceAccessLocker>(Ref<IPlaybackDeviceAccess>(this), 0);
}

Ref<IDeviceLocker> TBassMixerPlaybackDevice::GetLocker() {
  TReadGuard guard(*this);
  try {
    // A device that cannot be opened costs the caller only a warning in the log and an empty
    // locker. GetMixer calls CreateLocker directly instead, so there the exception reaches whoever
    // is building a source.
    return CreateLocker();
  } catch (const Exception& error) {
    Instance()->GetLogger()->SystemLog(
        lcWarning, FormatText(Translate("Error opening audio device %s: %s"), {fDisplayName, error.Message()}), false);
    return NewEmptyDeviceLocker();
  }
}

TAudioHandle TBassMixerPlaybackDevice::AcquirePlaybackDevice(int) {
  TUpdateGuard guard(*this);
  if (fMixerChannel == 0) {
    // Both steps that may fail work on locals. If either throws, fMixerChannel is still 0 and the
    // use count has not been raised, so the next acquisition starts from the beginning.
    const Ref<IBassMixer> parent = fParentDevice->GetMixer(fParentSubDevice);
    const TAudioHandle channel = CreateSubMixer(parent->GetChannel(), fChannelOffset, fChannelCount);
    fParentMixer = parent;
    fMixerChannel = channel;
    fMixerInterface = MakeRef<TBassMixerWithParent>(Instance(), fParentMixer, fMixerChannel, fRegionCount);
    AttachTap();
  }
  ++fMixerUseCount;
  return fMixerChannel;
}

void TBassMixerPlaybackDevice::ReleasePlaybackDevice(int) {
  TUpdateGuard guard(*this);
  // A release without an acquisition is ignored, so the count cannot go below zero. With two users
  // the first release only lowers the count to 1; the second goes on and takes everything down.
  if (fMixerUseCount <= 0) return;
  if (--fMixerUseCount > 0) return;
  fMixerInterface = nullptr;
  // Detached while the handle is still valid. fTap itself is kept, so that the next acquisition
  // attaches it to the new channel.
  if (fTap) fTap->Detach(fMixerChannel);
  // The channel goes before its meter: nothing runs the meter's DSP afterwards.
  AudioStreamFree(fMixerChannel);
  fMixerChannel = 0;
  fLevelInfo = nullptr;
  // Let go last, after the submixer channel that plays into it has been freed.
  fParentMixer = nullptr;
}

Ref<ILevelInfo> TBassMixerPlaybackDevice::GetPlaybackLevelInfo(int) {
  TUpdateGuard guard(*this);
  // The meter is made on first request and belongs to the current channel. While the device is
  // closed the result is null, and after a reopening a new meter is made for the new channel.
  if (!fLevelInfo && fMixerChannel != 0)
    fLevelInfo = MakeRef<TBassLevelInfo>(Instance(), fMixerChannel, -999);
  return fLevelInfo;
}

Ref<IBassMixer> TBassMixerPlaybackDevice::GetMixer(int iSubDevice) {
  if (iSubDevice != 0) throw Exception(AssertionFailure(299));
  TUpdateGuard guard(*this);
  // The locker has to come first: acquiring the device is what creates fMixerInterface, which is
  // null while the device is closed. Handing the locker to the slave mixer keeps the device open
  // as long as that mixer lives.
  const Ref<IDeviceLocker> locker = CreateLocker();
  return MakeRef<TBassSlaveMixer>(Instance(), fMixerInterface, locker);
}

void TBassMixerPlaybackDevice::SetTap(const Ref<TBassMixerTap>& iTap) {
  TUpdateGuard guard(*this);
  if (iTap == fTap) return;
  // With the device closed the tap is only remembered, and AcquirePlaybackDevice attaches it
  // later. A null tap ends the copying, as AttachTap then does nothing.
  if (fTap && fMixerChannel != 0) fTap->Detach(fMixerChannel);
  fTap = iTap;
  if (fMixerChannel != 0) AttachTap();
}

void TBassMixerPlaybackDevice::AttachTap() {
  if (!fTap) return;
  // A copy that cannot be made costs the copy, never what plays on the device.
  try {
    fTap->Attach(fMixerChannel);
  } catch (const Exception& error) {
    Instance()->GetLogger()->SystemLog(
        lcError, FormatText(Translate("Error copying audio device %s: %s"), {fDisplayName, error.Message()}), false);
  }
}

Ref<TBassMixCueableSource> TBassMixerPlaybackDevice::NewCueableSource(const Ref<IPlaylistItem>& iItem) {
  // Not under the device's lock: the source reads its item, whose playlist's lock comes first.
  const Ref<IBassMixer> mixer = GetMixer(0);
  // The option is read for each new source, so a change does not affect sources that exist
  // already.
  if (fModule->GetOptions().Contains(boPitching))
    return MakeRef<TBassFxMixCueableSource>(Instance(), iItem, fID, mixer);
  return MakeRef<TBassMixCueableSource>(Instance(), iItem, fID, mixer);
}

Ref<IAudioSource> TBassMixerPlaybackDevice::BuildFileSource(const Ref<IPlaylistItem>& iItem,
                                                            const QString& iURL) {
  const Ref<TBassMixCueableSource> source = NewCueableSource(iItem);
  // If opening throws, the only reference to the source goes with this scope, and with it the
  // source's hold on the mixer.
  source->OpenURL(iURL);
  return source;
}

Ref<IAudioSource> TBassMixerPlaybackDevice::BuildFileDataSource(const Ref<IPlaylistItem>& iItem,
                                                                const Ref<IFileData>& iData) {
  const Ref<TBassMixCueableSource> source = NewCueableSource(iItem);
  // The data may still be downloading; OpenFileData compares its download position with its size
  // and chooses the buffering accordingly.
  source->OpenFileData(iData);
  return source;
}

Ref<IMultiAudioSource> TBassMixerPlaybackDevice::BuildMultiSource(const Ref<IPlaylistItem>& iItem,
                                                                  const Ref<IMultiPlaylist>& iItems,
                                                                  const TByteSet& iRegions, bool iFailsafe) {
  return MakeRef<TBassMultiAudioSource>(Instance(), iItem, fID, iItems, iRegions, GetMixer(0), iFailsafe);
}

Ref<IMultiAudioSource> TBassMixerPlaybackDevice::BuildMultiRegionSource(const Ref<IPlaylistItem>& iItem,
                                                                        const Ref<IMultiPlaylist>& iItems,
                                                                        bool iFailsafe) {
  // Only this entry point insists on several regions; BuildMultiSource takes the caller's region
  // set as it is.
  if (fRegionCount <= 1) throw Exception(AssertionFailure(203));
  return BuildMultiSource(iItem, iItems, TByteSet().set(), iFailsafe);
}

Ref<IAudioSource> TBassMixerPlaybackDevice::BuildNetworkStreamSource(const Ref<IPlaylistItem>& iItem,
                                                                    const QString& iURL, TTimeValue iDelay,
                                                                    TTimeValue iFadeIn, int iTimeout) {
  // The source plugs itself in while it is constructed, so unlike the file sources it needs no
  // opening call afterwards.
  return MakeRef<TBassMixStreamDataSource>(Instance(), iItem, fID, GetHTTPStreamData(Instance(), iURL), iTimeout,
                                           iDelay, iFadeIn, GetMixer(0));
}

Ref<IAudioSource> TBassMixerPlaybackDevice::BuildRecordDeviceSource(const Ref<IPlaylistItem>& iItem,
                                                                    const Ref<IRecordDevice>& iDevice,
                                                                    TTimeValue iDelay, TTimeValue iFadeIn,
                                                                    int iTimeout) {
  const Ref<IBassRecordDevice> device = Supports<IBassRecordDevice>(iDevice);
  // Refused before GetMixer is called, so an unsuitable record device never opens this output.
  if (!device) throw Exception(Translate("The record device is not compatible with this output device"));
  return MakeRef<TBassMixStreamDataSource>(Instance(), iItem, fID,
                                           MakeRef<TBassRecordStreamData>(Instance(), device), iTimeout,
                                           iDelay, iFadeIn, GetMixer(0));
}

TPlaybackDeviceCapabilities TBassMixerPlaybackDevice::GetCapabilities() {
  // Multi-region playback is the one capability reported here; otherwise the set is empty.
  return IsMultiRegion() ? TPlaybackDeviceCapabilities{pdcMultiRegion} : TPlaybackDeviceCapabilities{};
}
