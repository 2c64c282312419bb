/*
 * Declares the left-only downmix under its class ID and gives the base class one fixed routing at
 * construction; the mixing is left to the base.
 */
#include "modules/Audio/TLeftChannelOnlyDSPPlugin.h"

#include "Classes/Objects/TAttribute.h"

const TInstanceObjectClass& TLeftChannelOnlyDSPPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TLeftChannelOnlyDSPPlugin, TBaseDownmixDSPPlugin>(
      QStringLiteral("TLeftChannelOnlyDSPPlugin"),
      {ClassIDAttribute(QStringLiteral("LeftChannelOnly")), ClassCategoryAttribute(QStringLiteral("Downmix")),
       ClassDescriptionAttribute(QStringLiteral("Stereo to mono (left channel only)"))});
  return info;
}

TLeftChannelOnlyDSPPlugin::TLeftChannelOnlyDSPPlugin(const Ref<IInstanceData>& iInstance)
    : TBaseDownmixDSPPlugin(iInstance) {
  // Bit 0 alone selects the left input of a pair.
  SetPairRouting(1u);
}
