#pragma once

#include "modules/Wheatstone/WheatstoneTypes.h"

#include "Classes/Remotes/ITCPRemote.h"

// A WheatNet-IP mixer: a command for each change of the ON and CUE switches of its inputs.
class IWheatstoneMixerRemote : public virtual ITCPRemote {
public:
  static constexpr TGUID IID = "{9FA4206E-D34C-4F4D-B99F-306995D70504}"_guid;

  // A copy of the whole table.
  virtual TWheatstoneInputCommandConfig GetInputCommands() = 0;
  // Takes a copy of the table; a running remote restarts when it differs.
  virtual void SetInputComands(const TWheatstoneInputCommandConfig& iValue) = 0;
};
