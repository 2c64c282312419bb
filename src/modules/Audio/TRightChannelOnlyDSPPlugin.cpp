/*
 * Declares the right-only downmix under its class ID and gives the base class one fixed routing at
 * construction; the mixing is left to the base.
 */
#include "modules/Audio/TRightChannelOnlyDSPPlugin.h"

#include "Classes/Objects/TAttribute.h"

const TInstanceObjectClass& TRightChannelOnlyDSPPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TRightChannelOnlyDSPPlugin, TBaseDownmixDSPPlugin>(
      QStringLiteral("TRightChannelOnlyDSPPlugin"),
      {ClassIDAttribute(QStringLiteral("RightChannelOnly")),
       ClassCategoryAttribute(QStringLiteral("Downmix")),
       ClassDescriptionAttribute(QStringLiteral("Stereo to mono (right channel only)"))});
  return info;
}

TRightChannelOnlyDSPPlugin::TRightChannelOnlyDSPPlugin(const Ref<IInstanceData>& iInstance)
    : TBaseDownmixDSPPlugin(iInstance) {
  // Bit 1 alone selects the right input of a pair.
  SetPairRouting(2u);
}
