/*
 * Keeps the values of a plug-in's parameters in step with a fixed list that describes them.
 * Position i in fParameters belongs to position i in fParameterList, and everything here relies on
 * that pairing. A setter stores the value and flags the change; IncUpdateState then turns the flag
 * into one ApplyParameters call, while loading and saving go by each parameter's name and type.
 */
#include "modules/Audio/TBaseParameterizedDSPPlugin.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Formats/IConfigValues.h"

const TInstanceObjectClass& TBaseParameterizedDSPPlugin::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBaseParameterizedDSPPlugin, TBaseBassDSPPlugin>(
      QStringLiteral("TBaseParameterizedDSPPlugin"), {});
  return info;
}

TBaseParameterizedDSPPlugin::TBaseParameterizedDSPPlugin(const Ref<IInstanceData>& iInstance,
                                                         TDSPParameterList iParameterList)
    : TBaseBassDSPPlugin(iInstance), fParameterList(std::move(iParameterList)) {
  fParameters.reserve(fParameterList.size());
  for (const TDSPParameter& parameter : fParameterList) fParameters.push_back(parameter.DefaultValue);
}

// Valid indexes run from 0 to size - 1, so with three parameters both -1 and 3 raise. Callers hold
// the lock already.
void TBaseParameterizedDSPPlugin::CheckParameterIndex(int iIndex) const {
  if (iIndex < 0 || iIndex >= static_cast<int>(fParameterList.size()))
    throw ERangeError(FormatText(QStringLiteral("Parameter index out of range (%d)"), {iIndex}));
}

TDSPParameterList TBaseParameterizedDSPPlugin::GetParameterList() {
  return fParameterList;  // fixed after construction
}

TDSPParameterValue TBaseParameterizedDSPPlugin::GetParameter(int iIndex) {
  TReadGuard guard(*this);
  CheckParameterIndex(iIndex);
  return fParameters[static_cast<std::size_t>(iIndex)];
}

void TBaseParameterizedDSPPlugin::SetParameter(int iIndex, const TDSPParameterValue& iValue) {
  TUpdateGuard guard(*this);
  CheckParameterIndex(iIndex);
  TDSPParameterValue& stored = fParameters[static_cast<std::size_t>(iIndex)];
  // An equal value leaves no change flag, so it does not cause ApplyParameters to run.
  if (stored == iValue) return;
  stored = iValue;
  AddChanged(kParametersChanged);
}

TDSPParameterValues TBaseParameterizedDSPPlugin::GetAllParameters() {
  return ReadLocked(fParameters);
}

void TBaseParameterizedDSPPlugin::SetAllParameters(const TDSPParameterValues& iValues) {
  TUpdateGuard guard(*this);
  // The list sets the length: surplus values are ignored, and a short array raises at the first
  // gap, after the earlier values were stored. Two values for three parameters set 0 and 1, then
  // raise for index 2.
  for (std::size_t i = 0; i < fParameterList.size(); ++i) {
    if (i >= iValues.size())
      throw ERangeError(
          FormatText(QStringLiteral("Parameter index out of range (%d)"), {static_cast<int>(i)}));
    SetParameter(static_cast<int>(i), iValues[i]);
  }
}

void TBaseParameterizedDSPPlugin::IncUpdateState() {
  // The flag is taken before the base class handles the update, and the values are applied after
  // it.
  const bool parametersChanged = (PendingChanges() & kParametersChanged) != 0;
  TBaseBassDSPPlugin::IncUpdateState();
  if (parametersChanged) ApplyParameters();
}

void TBaseParameterizedDSPPlugin::SaveToConfigValues(const Ref<IConfigValues>& oValues) {
  TBaseBassDSPPlugin::SaveToConfigValues(oValues);
  for (std::size_t i = 0; i < fParameterList.size(); ++i) {
    const TDSPParameter& parameter = fParameterList[i];
    // The declared type picks the format, not the value held; whatever is not ptBool is written as
    // a float.
    if (parameter.ParamType == ptBool)
      oValues->WriteOnOff(parameter.Name, fParameters[i].ToBool());
    else
      oValues->WriteFloat(parameter.Name, fParameters[i].ToFloat());
  }
}

void TBaseParameterizedDSPPlugin::LoadFromConfigValues(const Ref<IConfigValues>& iValues) {
  TBaseBassDSPPlugin::LoadFromConfigValues(iValues);
  for (std::size_t i = 0; i < fParameterList.size(); ++i) {
    const TDSPParameter& parameter = fParameterList[i];
    // The current value is passed as the fallback for its own key. The result goes straight into
    // fParameters, without SetParameter's comparison or change flag.
    TDSPParameterValue& value = fParameters[i];
    if (parameter.ParamType == ptBool)
      value = TDSPParameterValue::Bool(iValues->ReadOnOff(parameter.Name, value.ToBool()));
    else
      value = TDSPParameterValue::Double(iValues->ReadFloat(parameter.Name, value.ToFloat()));
  }
}
