/*
 * Declares the left-plus-right downmix under its class ID and gives the base class one fixed
 * routing at construction; the mixing is left to the base.
 */
#include "modules/Audio/TStereoToMonoDSPPlugin.h"

#include "Classes/Objects/TAttribute.h"

const TInstanceObjectClass& TStereoToMonoDSPPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TStereoToMonoDSPPlugin, TBaseDownmixDSPPlugin>(
      QStringLiteral("TStereoToMonoDSPPlugin"),
      {ClassIDAttribute(QStringLiteral("StereoToMono")), ClassCategoryAttribute(QStringLiteral("Downmix")),
       ClassDescriptionAttribute(QStringLiteral("Stereo to mono (left + right)"))});
  return info;
}

TStereoToMonoDSPPlugin::TStereoToMonoDSPPlugin(const Ref<IInstanceData>& iInstance)
    : TBaseDownmixDSPPlugin(iInstance) {
  // Both bits are set, 1 for left and 2 for right.
  SetPairRouting(3u);
}
