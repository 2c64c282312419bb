/*
 * Declares the echo plug-in, its class attributes, its four numeric parameters and one switch, and
 * leaves the work on the effect to TBaseBassFXDSPPlugin.
 */
#include "modules/Audio/TEchoDelayDSPPlugin.h"

#include "Classes/Objects/TAttribute.h"

const TInstanceObjectClass& TEchoDelayDSPPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TEchoDelayDSPPlugin, TBaseBassFXDSPPlugin>(
      QStringLiteral("TEchoDelayDSPPlugin"), {ClassIDAttribute(QStringLiteral("EchoDelay")),
                                              ClassDescriptionAttribute(QStringLiteral("Echo/Delay"))});
  return info;
}

// With the defaults the dry share is 0 and the wet share 1, so the delayed signal is heard without
// the original, and a feedback of 0 adds no repeats. Negative mix and feedback values invert the
// signal.
TEchoDelayDSPPlugin::TEchoDelayDSPPlugin(const Ref<IInstanceData>& iInstance)
    : TBaseBassFXDSPPlugin(
          iInstance, afxEcho4, 5,
          {NumberParameter(QStringLiteral("DryMix"), QStringLiteral("Dry Mix"), ptLinear, -2, 2, 0),
           NumberParameter(QStringLiteral("WetMix"), QStringLiteral("Wet Mix"), ptLinear, -2, 2, 1),
           NumberParameter(QStringLiteral("Feedback"), QStringLiteral("Feedback"), ptLinear, -1, 1, 0),
           NumberParameter(QStringLiteral("Delay"), QStringLiteral("Delay"), ptLinear, 0, 60, 2),
           SwitchParameter(QStringLiteral("Stereo"), QStringLiteral("Stereo link"), false)}) {}
