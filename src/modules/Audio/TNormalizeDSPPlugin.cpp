/*
 * Turns a target level in dB into the linear factor of a volume effect, using the peak measured in
 * the file. Preprocess has to run first for the factor to fit the file: it stores the peak in
 * fPeakLevel, and AdjustParameterValue divides by it.
 */
#include "modules/Audio/TNormalizeDSPPlugin.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/IProgressIndicator.h"
#include "Classes/Base/Levels.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/TAttribute.h"
#include "platform/audio/AudioLibrary.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// The level that ends the scan and is not counted as a peak; its halves would be 65535 each, above
// the 32767 taken as full scale.
constexpr std::uint32_t kLevelEnd = 0xFFFFFFFFu;

}  // namespace

const TInstanceObjectClass& TNormalizeDSPPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TNormalizeDSPPlugin, TBaseBassFXDSPPlugin>(
      QStringLiteral("TNormalizeDSPPlugin"), {ClassIDAttribute(QStringLiteral("Normalize")),
                                              ClassDescriptionAttribute(QStringLiteral("Normalize"))});
  return info;
}

TNormalizeDSPPlugin::TNormalizeDSPPlugin(const Ref<IInstanceData>& iInstance)
    : TBaseBassFXDSPPlugin(
          iInstance, afxVolume, 0,
          {NumberParameter(QStringLiteral("TargetLevel"), Translate("Target level"), ptDB, -200, 0, 0)}) {}

void TNormalizeDSPPlugin::Preprocess(TAudioHandle iChannel,
                                     const Ref<IProgressIndicator>& iProgressIndicator) {
  const std::int64_t length = AudioChannelGetLength(iChannel, apmByte);
  if (length >= (std::int64_t(1) << 32))
    throw ERangeError(QStringLiteral("The audio is too long to be normalized"));
  std::uint32_t peak = 0;
  iProgressIndicator->SetTitle(Translate("Processing..."));
  iProgressIndicator->SetMax(1000);
  iProgressIndicator->StartProgress();
  try {
    const QLocale locale;
    for (std::uint32_t level = AudioChannelGetLevel(iChannel); level != kLevelEnd;
         level = AudioChannelGetLevel(iChannel)) {
      // One level carries two 16-bit peaks: 0x40002000 holds 8192 and 16384, so the peak becomes
      // at least 16384.
      peak = std::max({peak, level & 0xFFFFu, level >> 16});
      const std::int64_t position = AudioChannelGetPosition(iChannel, apmByte);
      // Progress counts in thousandths: position 250 of 2000 gives 125, shown as 12.5 percent. A
      // length of 0 or below gives no ratio and stays at 0.
      const auto progress =
          length > 0
              ? std::clamp<std::int64_t>(std::llround(double(position) / double(length) * 1000.0), 0, 1000)
              : 0;
      iProgressIndicator->SetPosition(progress);
      iProgressIndicator->SetCurrentItem(locale.toString(double(progress) / 10.0, 'f', 1) + u'%');
    }
  } catch (...) {
    // An exception leaves fPeakLevel at its earlier value, since it is stored only after a
    // complete scan.
    iProgressIndicator->StopProgress();
    AudioChannelSetPosition(iChannel, 0, apmByte);
    throw;
  }
  iProgressIndicator->StopProgress();
  // The scan has used up the channel; without the rewind, later processing would start at its end.
  AudioChannelSetPosition(iChannel, 0, apmByte);
  TUpdateGuard guard(*this);
  fPeakLevel = static_cast<float>(peak) / 32767.0f;
}

void TNormalizeDSPPlugin::AdjustParameterValue(int iIndex, TDSPParameterValue& ioValue) {
  if (iIndex != 0) return;
  // The initial 1.5 passes this test; only a scan that found no signal leaves 0.
  if (fPeakLevel == 0.0f) throw Exception(QStringLiteral("Floating point division by zero"));
  // A target of 0 dB is factor 1, so a peak of 0.5 gives 2, and the unscanned 1.5 gives about
  // 0.67.
  ioValue =
      TDSPParameterValue::Double(double(DecibelToLinear(ioValue.ToFloat())) * (1.0 / double(fPeakLevel)));
}
