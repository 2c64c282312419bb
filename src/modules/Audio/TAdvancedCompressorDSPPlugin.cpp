/*
 * Describes a compressor as five parameters and leaves the work to the base class, which attaches
 * the effect, builds its parameter block and applies it.
 */
#include "modules/Audio/TAdvancedCompressorDSPPlugin.h"

#include "Classes/Base/Translate.h"
#include "Classes/Objects/TAttribute.h"

const TInstanceObjectClass& TAdvancedCompressorDSPPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TAdvancedCompressorDSPPlugin, TBaseBassFXDSPPlugin>(
      QStringLiteral("TAdvancedCompressorDSPPlugin"),
      {ClassIDAttribute(QStringLiteral("AdvancedCompressor")),
       ClassDescriptionAttribute(QStringLiteral("Advanced Compressor"))});
  return info;
}

// The order of the list is the order of the effect's fields, so entries can't be swapped freely.
// The 5 equals the number of parameters, which puts the all-channels cell behind Release, at the
// end of the block.
TAdvancedCompressorDSPPlugin::TAdvancedCompressorDSPPlugin(const Ref<IInstanceData>& iInstance)
    : TBaseBassFXDSPPlugin(
          iInstance, afxCompressor2, 5,
          {NumberParameter(QStringLiteral("Gain"), Translate("Gain"), ptDB, -60, 60, 0),
           NumberParameter(QStringLiteral("Threshold"), Translate("Threshold"), ptDB, -200, 0, -15),
           NumberParameter(QStringLiteral("Ratio"), Translate("Ratio"), ptLinear, 1, 100, 3),
           NumberParameter(QStringLiteral("Attack"), Translate("Attack"), ptLinear, 0.01, 1000, 10),
           NumberParameter(QStringLiteral("Release"), Translate("Release"), ptLinear, 0.01, 5000, 50)}) {}
