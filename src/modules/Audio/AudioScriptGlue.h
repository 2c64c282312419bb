#pragma once

// Adapters between the script forms of the audio engine's DSP parameters and their C++ side:
// scripts see parameter values as Variants (empty, integer, currency, float or boolean).

#include "modules/Audio/DSPPluginTypes.h"

#include <QString>
#include <QVariant>

#include <vector>

class IParameterizedDSPPlugin;

// A parameter as scripts see it (the record TDSPParameter of the script API).
struct TScriptDSPParameter {
  QString Name;
  QString Description;
  TDSPParameterType ParamType = ptLinear;
  QVariant MinValue;
  QVariant MaxValue;
  QVariant DefaultValue;
};

std::vector<TScriptDSPParameter> ScriptDSPPluginGetParameterList(IParameterizedDSPPlugin& iSelf);
QVariant ScriptDSPPluginGetParameter(IParameterizedDSPPlugin& iSelf, int iIndex);
void ScriptDSPPluginSetParameter(IParameterizedDSPPlugin& iSelf, int iIndex, const QVariant& iValue);
std::vector<QVariant> ScriptDSPPluginGetAllParameters(IParameterizedDSPPlugin& iSelf);
void ScriptDSPPluginSetAllParameters(IParameterizedDSPPlugin& iSelf, const std::vector<QVariant>& iValues);
