#pragma once

#include "Playlist/IAction.h"

// An action that sends a command to the aircheck recorder with its remote ID.
class IAircheckRecorderAction : public virtual IAction {
public:
  static constexpr TGUID IID = "{E24C94EA-F341-4D1B-B31B-B7E8C0079E7B}"_guid;

  virtual QString GetRemoteID() = 0;
  virtual void SetRemoteID(const QString& iValue) = 0;
};
