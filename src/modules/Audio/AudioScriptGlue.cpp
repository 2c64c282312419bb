/*
 * Converts DSP parameter values between the engine's tagged form and QVariant, and forwards script
 * calls to a plug-in. Values read from the plug-in pass through ScriptFormOf, values written to it
 * through EngineFormOf. No state is kept here, and indices go to the plug-in unchecked.
 */
#include "modules/Audio/AudioScriptGlue.h"

#include "modules/Audio/IParameterizedDSPPlugin.h"

namespace {

QVariant ScriptFormOf(const TDSPParameterValue& iValue) {
  switch (iValue.Kind()) {
    case TDSPParameterValue::vkNone:
      return {};
    case TDSPParameterValue::vkBool:
      return iValue.ToBool();
    case TDSPParameterValue::vkInteger:
      // The detour through double loses nothing, since a double holds every 32-bit integer
      // exactly.
      return static_cast<int>(iValue.ToDouble());
    case TDSPParameterValue::vkCurrency:
    // A currency leaves as a plain double, so when a script hands it back EngineFormOf makes it a
    // Double, not a currency.
    case TDSPParameterValue::vkDouble:
      break;
  }
  return iValue.ToDouble();
}

TDSPParameterValue EngineFormOf(const QVariant& iValue) {
  switch (iValue.typeId()) {
    case QMetaType::UnknownType:
      return {};
    case QMetaType::Bool:
      return TDSPParameterValue::Bool(iValue.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return TDSPParameterValue::Integer(static_cast<std::int32_t>(iValue.toLongLong()));
    default:
      // Other types, text among them, go through QVariant's own conversion, which gives 0 when the
      // content is not a number.
      return TDSPParameterValue::Double(iValue.toDouble());
  }
}

}  // namespace

std::vector<TScriptDSPParameter> ScriptDSPPluginGetParameterList(IParameterizedDSPPlugin& iSelf) {
  std::vector<TScriptDSPParameter> result;
  for (const TDSPParameter& parameter : iSelf.GetParameterList())
    result.push_back({parameter.Name, parameter.Description, parameter.ParamType, ScriptFormOf(parameter.MinValue),
                      ScriptFormOf(parameter.MaxValue), ScriptFormOf(parameter.DefaultValue)});
  return result;
}

QVariant ScriptDSPPluginGetParameter(IParameterizedDSPPlugin& iSelf, int iIndex) {
  return ScriptFormOf(iSelf.GetParameter(iIndex));
}

void ScriptDSPPluginSetParameter(IParameterizedDSPPlugin& iSelf, int iIndex, const QVariant& iValue) {
  iSelf.SetParameter(iIndex, EngineFormOf(iValue));
}

std::vector<QVariant> ScriptDSPPluginGetAllParameters(IParameterizedDSPPlugin& iSelf) {
  std::vector<QVariant> result;
  for (const TDSPParameterValue& value : iSelf.GetAllParameters()) result.push_back(ScriptFormOf(value));
  return result;
}

void ScriptDSPPluginSetAllParameters(IParameterizedDSPPlugin& iSelf, const std::vector<QVariant>& iValues) {
  TDSPParameterValues values;
  // Order is kept: the value at position i in the script's list stays at position i for the
  // plug-in.
  for (const QVariant& value : iValues) values.push_back(EngineFormOf(value));
  iSelf.SetAllParameters(values);
}
