/*
 * Keeps the user's channel routing as one bit mask per output and converts it to and from the
 * boolean matrix that callers see. SetMatrix packs the rows and announces the change, GetMatrix
 * unpacks them, and the config methods store the masks directly. In fMatrix[out], bit number in is
 * set when that input feeds that output, with both counted from 0, while the stored keys count
 * from 1.
 */
#include "modules/Audio/TCustomDownmixDSPPlugin.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Objects/TAttribute.h"

namespace {

QString DownmixChannelKey(int iOutput) {
  return FormatText(QStringLiteral("Channel%d"), {iOutput});
}

}  // namespace

const TInstanceObjectClass& TCustomDownmixDSPPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TCustomDownmixDSPPlugin, TBaseDownmixDSPPlugin>(
      QStringLiteral("TCustomDownmixDSPPlugin"),
      {ClassIDAttribute(QStringLiteral("CustomDownmix")), ClassCategoryAttribute(QStringLiteral("Downmix")),
       ClassDescriptionAttribute(QStringLiteral("Custom downmix/remap"))});
  return info;
}

TCustomDownmixDSPPlugin::TCustomDownmixDSPPlugin(const Ref<IInstanceData>& iInstance)
    : TBaseDownmixDSPPlugin(iInstance) {}

TDownmixMatrix TCustomDownmixDSPPlugin::GetMatrix() {
  TReadGuard guard(*this);
  TDownmixMatrix result{};
  // The shift binds tighter than the &, so this tests bit number in. A mask of 5 (binary 101)
  // routes inputs 0 and 2 to the output.
  for (std::size_t out = 0; out < kDownmixChannels; ++out)
    for (std::size_t in = 0; in < kDownmixChannels; ++in) result[out][in] = (fMatrix[out] >> in & 1u) != 0;
  return result;
}

void TCustomDownmixDSPPlugin::SetMatrix(const TDownmixMatrix& iValue) {
  TUpdateGuard guard(*this);
  for (std::size_t out = 0; out < kDownmixChannels; ++out) {
    std::uint32_t mask = 0;
    for (std::size_t in = 0; in < kDownmixChannels; ++in)
      if (iValue[out][in]) mask |= 1u << in;
    fMatrix[out] = mask;
  }
  // Announced once after all rows are replaced, and also when the new matrix equals the old one.
  AddChanged(kParametersChanged);
}

void TCustomDownmixDSPPlugin::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TBaseDownmixDSPPlugin::SaveToConfigValues(oValues);
  for (int n = 1; n <= kDownmixChannels; ++n)
    oValues->WriteInteger(DownmixChannelKey(n), static_cast<int>(fMatrix[static_cast<std::size_t>(n - 1)]));
}

void TCustomDownmixDSPPlugin::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseDownmixDSPPlugin::LoadFromConfigValues(iValues);
  for (int n = 1; n <= kDownmixChannels; ++n) {
    std::uint32_t& mask = fMatrix[static_cast<std::size_t>(n - 1)];
    // The current mask serves as the default, so an output without a stored key keeps its routing.
    const int value = iValues->ReadInteger(DownmixChannelKey(n), static_cast<int>(mask));
    if (value < 0)
      throw ERangeError(
          FormatText(QStringLiteral("Invalid channel mask %d of \"%s\""), {value, DownmixChannelKey(n)}));
    // Reached only after the sign check, so a refused value leaves this output's mask as it was.
    mask = static_cast<std::uint32_t>(value);
  }
}
