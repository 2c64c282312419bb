#pragma once

#include "modules/Encoder/EncoderTypes.h"
#include "Playlist/IAction.h"

// The action that switches one of the encoder's inputs on or off.
class IEncoderSwitchInputAction : public virtual IAction {
public:
  static constexpr TGUID IID = "{9B46A944-9871-4269-9339-9A74114B7FE8}"_guid;

  virtual TEncoderInput GetInput() = 0;
  virtual void SetInput(TEncoderInput iValue) = 0;
  virtual bool GetNewState() = 0;
  virtual void SetNewState(bool iValue) = 0;
};
