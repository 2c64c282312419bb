/*
 * Ties the idle state of a device output to the activity of its mixer by wrapping the base class's
 * start and stop handling.
 */
#include "modules/Audio/TBassOutputMixer.h"

#include "modules/Audio/TBassDeviceOutput.h"

const TInstanceObjectClass& TBassOutputMixer::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TBassOutputMixer, TBassMixer>(QStringLiteral("TBassOutputMixer"), {});
  return info;
}

TBassOutputMixer::TBassOutputMixer(const Ref<IInstanceData>& iInstance, Ref<TBassDeviceOutput> iOutput,
                                   TAudioHandle iChannel)
    : TBassMixer(iInstance, iChannel, 1), fOutput(std::move(iOutput)) {
  // No source plays yet, so the output stays idle until the first DoMixerActive.
  fOutput->SetIdle(true);
}

TBassOutputMixer::~TBassOutputMixer() {
  MarkDeleting();
}

void TBassOutputMixer::DoMixerActive() {
  // The output plays before anyone hears of the start.
  fOutput->SetIdle(false);
  TBassMixer::DoMixerActive();
}

void TBassOutputMixer::DoMixerInactive() {
  // The reverse of the start: the base class handles the stop while the output is not yet idle.
  TBassMixer::DoMixerInactive();
  fOutput->SetIdle(true);
}
