#pragma once

#include "modules/EmberPlus/IEmberPlusCommand.h"

#include "Classes/Remotes/ITCPRemote.h"

// "EmberPlusConsumer": keeps the tree of an Ember+ provider and turns its parameter changes into
// commands.
class IEmberPlusConsumerRemote : public virtual ITCPRemote {
public:
  static constexpr TGUID IID = "{3B8765EA-EFDC-4D96-A370-11025D3086EF}"_guid;

  // The remote's own list; edits take effect at once.
  virtual Ref<IEmberPlusCommandList> GetCommands() = 0;
  // Writes the value to the provider's parameter at "/node/.../parameter" (see TEmberPlusConsumer);
  // "Not connected" while the remote does not run. On the caller's thread.
  virtual void SetParameterValue(const QString& iIDPath, const QString& iValue) = 0;
};
