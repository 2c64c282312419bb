#pragma once

#include "Playlist/IAction.h"
#include "Classes/Formats/TrevalonTypes.h"

class IActionList;

// The interfaces of the core's action classes, used by their settings dialogs. Getters take the
// action's read lock, setters its update lock and mark a changed value.

// An action that runs a nested action list ("ActionContainer", "EmergencyActionContainer").
class IActionListAction : public virtual IInterface {
public:
  static constexpr TGUID IID = "{0B8E5A3C-61D2-4F97-A4C8-2E7D19B05F63}"_guid;

  virtual Ref<IActionList> GetActionList() = 0;
};

// Hands a text command to the instance's remote controller.
class IExecuteCommandAction : public virtual IAction {
public:
  static constexpr TGUID IID = "{7D2F4B18-9C05-4E6A-B3D1-58A0E7C92F46}"_guid;

  virtual QString GetCommand() = 0;
  virtual void SetCommand(const QString& iValue) = 0;
};

// Sends data to a serial port.
class IComPortAction : public virtual IAction {
public:
  static constexpr TGUID IID = "{A16C3E90-2F58-4B7D-9E04-C35B81D7F2A9}"_guid;

  virtual QString GetPort() = 0;
  virtual void SetPort(const QString& iValue) = 0;
  virtual QString GetData() = 0;
  virtual void SetData(const QString& iValue) = 0;
};
