#include "modules/Audio/TBassLevelInfo.h"

#include "platform/audio/AudioLibrary.h"

const TInstanceObjectClass& TBassLevelInfo::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TBassLevelInfo, TUpdateObject>(QStringLiteral("TBassLevelInfo"), {});
  return info;
}

TBassLevelInfo::TBassLevelInfo(const Ref<IInstanceData>& iInstance, TAudioHandle iChannel, int iPriority)
    : TUpdateObject(iInstance), fChannel(iChannel) {
  AttachLevelDSP(iChannel, fLevelData, iPriority);
}

TBassLevelInfo::~TBassLevelInfo() {
  MarkDeleting();
  // Removing the DSP waits for a run of it in progress, so the data outlives it.
  if (fLevelData.DSP != 0) AudioChannelRemoveDSP(fChannel, fLevelData.DSP);
}
