/*
 * Declares the automatic gain control plug-in, its class attributes and its five parameters, and
 * leaves the work on the effect to TBaseBassFXDSPPlugin.
 */
#include "modules/Audio/TDynamicAmplificationDSPPlugin.h"

#include "Classes/Base/Translate.h"
#include "Classes/Objects/TAttribute.h"

const TInstanceObjectClass& TDynamicAmplificationDSPPlugin::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TDynamicAmplificationDSPPlugin, TBaseBassFXDSPPlugin>(
          QStringLiteral("TDynamicAmplificationDSPPlugin"),
          {ClassIDAttribute(QStringLiteral("DynamicAmplification")),
           ClassDescriptionAttribute(QStringLiteral("Dynamic amplification (AGC)"))});
  return info;
}

// Each entry gives key, shown name, scale, minimum, maximum and default. Target and Quiet end at
// 0, while Gain may go up to 60 and starts at 0, so by default no amplification is set. The keys
// stay untranslated so that they are the same in every language.
TDynamicAmplificationDSPPlugin::TDynamicAmplificationDSPPlugin(const Ref<IInstanceData>& iInstance)
    : TBaseBassFXDSPPlugin(
          iInstance, afxDamp, 5,
          {NumberParameter(QStringLiteral("Target"), Translate("Target level"), ptDBAsLinear, -200, 0, -0.5),
           NumberParameter(QStringLiteral("Quiet"), Translate("Quiet level"), ptDBAsLinear, -200, 0, -30),
           NumberParameter(QStringLiteral("Rate"), Translate("Adjustment rate"), ptLinear, 0, 1, 0.01),
           NumberParameter(QStringLiteral("Gain"), Translate("Amplification level"), ptDBAsLinear, -200, 60,
                           0),
           NumberParameter(QStringLiteral("Delay"), Translate("Delay"), ptLinear, 0, 10, 0.35)}) {}
