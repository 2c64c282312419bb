/*
 * Declares the compressor plug-in, its class attributes and its three parameters, and leaves the
 * work on the effect to TBaseBassFXDSPPlugin.
 */
#include "modules/Audio/TCompressorDSPPlugin.h"

#include "Classes/Base/Translate.h"
#include "Classes/Objects/TAttribute.h"

const TInstanceObjectClass& TCompressorDSPPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TCompressorDSPPlugin, TBaseBassFXDSPPlugin>(
      QStringLiteral("TCompressorDSPPlugin"), {ClassIDAttribute(QStringLiteral("Compressor")),
                                               ClassDescriptionAttribute(QStringLiteral("Compressor"))});
  return info;
}

// Each entry gives key, shown name, scale, minimum, maximum and default: Threshold runs from -200
// to 0 and starts at -15. Only the shown name is translated.
TCompressorDSPPlugin::TCompressorDSPPlugin(const Ref<IInstanceData>& iInstance)
    : TBaseBassFXDSPPlugin(
          iInstance, afxCompressor, 3,
          {NumberParameter(QStringLiteral("Threshold"), Translate("Threshold"), ptDBAsLinear, -200, 0, -15),
           NumberParameter(QStringLiteral("Attack"), Translate("Attack"), ptLinear, 0, 1000, 10),
           NumberParameter(QStringLiteral("Release"), Translate("Release"), ptLinear, 0, 5000, 50)}) {}
