#pragma once

#include "modules/Audio/IBassDSPPlugin.h"

// A plug-in that describes its settings as a parameter list: one configuration key per parameter,
// and the generic dialog builds its controls from the list.
class IParameterizedDSPPlugin : public virtual IBassDSPPlugin {
public:
  static constexpr TGUID IID = "{60AB62B7-CB5C-4C3C-92B7-F5DA2F5C4EB4}"_guid;

  virtual TDSPParameterList GetParameterList() = 0;
  // ERangeError for an index outside the list.
  virtual TDSPParameterValue GetParameter(int iIndex) = 0;
  // Stores a value that differs (numerically) from the stored one; the running processing takes
  // every change of one update bracket at its end. Not clamped. ERangeError for a bad index.
  virtual void SetParameter(int iIndex, const TDSPParameterValue& iValue) = 0;
  virtual TDSPParameterValues GetAllParameters() = 0;
  // SetParameter for every index; ERangeError when the array is shorter than the list (the
  // indexes before stay stored).
  virtual void SetAllParameters(const TDSPParameterValues& iValues) = 0;
};

// A plug-in that runs one built-in effect of the audio library layer.
class IBassFXDSPPlugin : public virtual IParameterizedDSPPlugin {
public:
  static constexpr TGUID IID = "{66FAD1E4-6E39-4228-B261-C69772C04B93}"_guid;
};
