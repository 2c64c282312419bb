/*
 * Describes a volume effect with a single parameter; attaching and applying it are left to the
 * base class.
 */
#include "modules/Audio/TAmplificationDSPPlugin.h"

#include "Classes/Base/Translate.h"
#include "Classes/Objects/TAttribute.h"

const TInstanceObjectClass& TAmplificationDSPPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TAmplificationDSPPlugin, TBaseBassFXDSPPlugin>(
      QStringLiteral("TAmplificationDSPPlugin"),
      {ClassIDAttribute(QStringLiteral("Amplification")),
       ClassDescriptionAttribute(QStringLiteral("Amplification"))});
  return info;
}

// Position 0 puts the all-channels cell before the volume. ptDBAsLinear makes the base send a
// factor instead of dB, so the default 0 dB goes out as 1.0.
TAmplificationDSPPlugin::TAmplificationDSPPlugin(const Ref<IInstanceData>& iInstance)
    : TBaseBassFXDSPPlugin(
          iInstance, afxVolume, 0,
          {NumberParameter(QStringLiteral("Volume"), Translate("Volume"), ptDBAsLinear, -200, 60, 0)}) {}
