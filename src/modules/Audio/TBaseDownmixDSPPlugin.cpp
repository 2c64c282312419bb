/*
 * Routes channels by handing a mix effect one input mask per output. The masks in fMatrix reach
 * the effect through ApplyMatrix alone, on installation and after an update that changed
 * parameters. An fDSP of 0 means nothing is installed, so a change then waits for DoAttach.
 */
#include "modules/Audio/TBaseDownmixDSPPlugin.h"

#include "modules/Audio/BassErrors.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Logging/ILogger.h"
#include "Classes/Objects/TAttribute.h"
#include "platform/audio/AudioLibrary.h"

#include <algorithm>

const TInstanceObjectClass& TBaseDownmixDSPPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseDownmixDSPPlugin, TBaseBassDSPPlugin>(
      QStringLiteral("TBaseDownmixDSPPlugin"), {});
  return info;
}

TBaseDownmixDSPPlugin::TBaseDownmixDSPPlugin(const Ref<IInstanceData>& iInstance)
    : TBaseBassDSPPlugin(iInstance) {
  for (int n = 0; n < kDownmixChannels; ++n) fMatrix[static_cast<std::size_t>(n)] = 1u << n;
}

TBaseDownmixDSPPlugin::~TBaseDownmixDSPPlugin() {
  StopBeforeDestruction();
}

// With iPairInputs 3, pair 0 gets mask 3 (inputs 1 and 2) and pair 1 gets 3 << 2 = 12 (inputs 3
// and 4), the same mask for both outputs of a pair. This neither locks nor flags a change.
void TBaseDownmixDSPPlugin::SetPairRouting(std::uint32_t iPairInputs) {
  for (int pair = 0; pair < kDownmixChannels / 2; ++pair) {
    const std::uint32_t inputs = iPairInputs << (2 * pair);
    fMatrix[static_cast<std::size_t>(2 * pair)] = inputs;
    fMatrix[static_cast<std::size_t>(2 * pair + 1)] = inputs;
  }
}

void TBaseDownmixDSPPlugin::DoAttach() {
  fDSP = AudioChannelSetFX(fAttachedChannel, afxMix, fAttachedPriority);
  BassCheck(QStringLiteral("BASS_ChannelSetFX"), fDSP != 0);
  ApplyMatrix();
}

void TBaseDownmixDSPPlugin::DoDetach() {
  AudioChannelRemoveFX(fAttachedChannel, fDSP);
  fDSP = 0;
}

void TBaseDownmixDSPPlugin::IncUpdateState() {
  // Read before the base call, so the decision does not depend on what the base does with the
  // pending flags.
  const bool routingChanged = (PendingChanges() & kParametersChanged) != 0;
  TBaseBassDSPPlugin::IncUpdateState();
  if (routingChanged && fDSP != 0) ApplyMatrix();
}

void TBaseDownmixDSPPlugin::ApplyMatrix() {
  TAudioFXMix record;
  std::copy(fMatrix.begin(), fMatrix.end(), record.Sources);
  // Catching here keeps the effect installed when DoAttach gets this far and only the masks are
  // refused.
  try {
    BassCheck(QStringLiteral("BASS_FXSetParameters"), AudioFXSetParameters(fDSP, &record));
  } catch (const Exception& error) {
    Instance()->GetLogger()->SystemLog(
        lcError, FormatText(QStringLiteral("%s (%s)"), {error.Message(), DoGetCaption()}), false);
  }
}
