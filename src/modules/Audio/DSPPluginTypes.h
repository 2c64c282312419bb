#pragma once

#include "modules/Audio/TDSPParameterValue.h"
#include "Classes/Formats/TEnumSet.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// What a DSP plug-in can do: run in offline file processing, run on a live channel, and whether it
// must see the whole file (Preprocess) before it processes it.
#define TREVALON_TBassDSPPluginCapability(V) \
  V(pcHandleFile, "Handles files")           \
  V(pcHandleStream, "Handles streams")       \
  V(pcNeedsPreprocessing, "Needs preprocessing")
TREVALON_ENUM(TBassDSPPluginCapability, "pc", TREVALON_TBassDSPPluginCapability)
using TBassDSPPluginCapabilities = TEnumSet<TBassDSPPluginCapability>;

// How a parameter is shown and handed to the processing: a plain number (linear slider), a level
// in dB handed on in dB, a level in dB handed on as a linear factor, or a switch (1 or 0).
enum TDSPParameterType : int { ptLinear, ptDB, ptDBAsLinear, ptBool };

// One parameter of a parameterized plug-in. The name is also the configuration key; switches set
// only the default, their bounds stay empty.
struct TDSPParameter {
  QString Name;
  QString Description;
  TDSPParameterType ParamType = ptLinear;
  TDSPParameterValue MinValue;
  TDSPParameterValue MaxValue;
  TDSPParameterValue DefaultValue;
};
using TDSPParameterList = std::vector<TDSPParameter>;
// One value per parameter, in the order of the parameter list.
using TDSPParameterValues = std::vector<TDSPParameterValue>;

// The routing of a downmix: 30 output channels (rows) by 30 input channels (columns); true mixes
// that input into that output.
inline constexpr int kDownmixChannels = 30;
using TDownmixMatrix = std::array<std::array<bool, kDownmixChannels>, kDownmixChannels>;

// A declared bound or default: an integer when whole, else a currency value.
TDSPParameterValue DeclaredNumber(double iValue);
// A numeric parameter with its declared bounds and default.
TDSPParameter NumberParameter(const QString& iName, const QString& iDescription, TDSPParameterType iType,
                              double iMin, double iMax, double iDefault);
// A switch: only its default is declared.
TDSPParameter SwitchParameter(const QString& iName, const QString& iDescription, bool iDefault);
