/*
 * Finds the optional services of the audio engine, either by asking a playback device for an
 * interface or by asking the instance's factory for a registered class. Absence is handled in
 * three ways: the builders and the auto-cue engine raise a translated message, lockers,
 * capabilities and the metadata handler fall back to a substitute, and the file analyser comes
 * back as null.
 */
#include "Playlist/AudioEngineServices.h"

#include "Playlist/IFilePlaylistItem.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IFactory.h"

namespace {

// Stands in for the audio engine's metadata handler until the engine registers one.
class TUnavailableMetadataHandler : public TInterfacedObject, public virtual IMetadataHandler {
public:
  // Accepts an item without raising, so the missing handler shows only when metadata is read or
  // written.
  void SetItem(const Ref<IFilePlaylistItem>&) override {}
  void ReadTMDEx(TMetadataParts&, TCuePositionTypes&) override { Raise(); }
  void ReadCustomTagEx(TMetadataParts&, TCuePositionTypes&) override { Raise(); }
  void ReadDurationEx(TMetadataParts&, TCuePositionTypes&) override { Raise(); }
  void ReadNativeTagsEx(TMetadataParts&, TCuePositionTypes&) override { Raise(); }
  void WriteTMD() override { Raise(); }
  void WriteCustomTag() override { Raise(); }
  QString GetTagData(const QString&) override { Raise(); }

private:
  // Being noreturn lets GetTagData end in this call without returning a string.
  [[noreturn]] static void Raise() { throw EMessage(Translate("The metadata handler is not available")); }
};

class TEmptyDeviceLocker final : public TInterfacedObject, public virtual IDeviceLocker {};

// A device's builder of the kind I, or "<what> is not available for device %s".
template <class I>
Ref<I> BuilderOf(const Ref<IPlaybackDevice>& iDevice, const QString& iUnavailable) {
  if (const Ref<I> builder = Supports<I>(iDevice)) return builder;
  // With no device at all the message is raised with an empty device ID.
  throw EMessage(FormatText(iUnavailable, {iDevice ? iDevice->GetID() : QString()}));
}

}  // namespace

Ref<IPlaybackSourceBuilder> SourceBuilderOf(const Ref<IPlaybackDevice>& iDevice) {
  // The text is translated before its %s is filled in, so a translation has to keep that
  // placeholder.
  return BuilderOf<IPlaybackSourceBuilder>(iDevice, Translate("Audio playback is not available for device %s"));
}

Ref<IStreamSourceBuilder> StreamSourceBuilderOf(const Ref<IPlaybackDevice>& iDevice) {
  return BuilderOf<IStreamSourceBuilder>(iDevice, Translate("Stream playback is not available for device %s"));
}

Ref<IMultiSourceBuilder> MultiSourceBuilderOf(const Ref<IPlaybackDevice>& iDevice) {
  return BuilderOf<IMultiSourceBuilder>(iDevice, Translate("Container playback is not available for device %s"));
}

Ref<IDeviceLocker> DeviceLockerOf(const Ref<IPlaybackDevice>& iDevice) {
  // The caller has to keep the returned reference for as long as the device should stay open.
  if (const Ref<ILockablePlaybackDevice> device = Supports<ILockablePlaybackDevice>(iDevice)) return device->GetLocker();
  return NewEmptyDeviceLocker();
}

Ref<IDeviceLocker> NewEmptyDeviceLocker() {
  return MakeRef<TEmptyDeviceLocker>();
}

TPlaybackDeviceCapabilities PlaybackDeviceCapabilitiesOf(const Ref<IPlaybackDevice>& iDevice) {
  const Ref<IMultiSourceBuilder> builder = Supports<IMultiSourceBuilder>(iDevice);
  // The empty set lacks pdcMultiRegion, so a device without a multi source builder never appears
  // to play all regions itself.
  return builder ? builder->GetCapabilities() : TPlaybackDeviceCapabilities{};
}

Ref<IMetadataHandler> CreateMetadataHandler(const Ref<IInstanceData>& iInstance,
                                            const Ref<IFilePlaylistItem>& iItem) {
  Ref<IMetadataHandler> handler =
      Supports<IMetadataHandler>(iInstance->GetFactory()->TryCreateObject(IMetadataHandler::IID, 0));
  if (!handler) return MakeRef<TUnavailableMetadataHandler>();
  // Bound before it is handed out, since the read and write methods take no item of their own.
  handler->SetItem(iItem);
  return handler;
}

Ref<IAutoCueEngine> CreateAutoCueEngine(const Ref<IInstanceData>& iInstance) {
  if (const Ref<IAutoCueEngine> engine =
          Supports<IAutoCueEngine>(iInstance->GetFactory()->TryCreateObject(IAutoCueEngine::IID, 0)))
    return engine;
  throw EMessage(Translate("Auto cue is not available"));
}

Ref<IFileAnalyzer> TryCreateFileAnalyzer(const Ref<IInstanceData>& iInstance) {
  // Null is an ordinary result here, unlike in CreateAutoCueEngine, so callers have to test for
  // it.
  return Supports<IFileAnalyzer>(iInstance->GetFactory()->TryCreateObject(IFileAnalyzer::IID, 0));
}
