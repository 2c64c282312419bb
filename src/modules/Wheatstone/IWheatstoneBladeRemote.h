#pragma once

#include "Classes/Remotes/ITCPRemote.h"

#include <QString>

// A WheatNet-IP BLADE: a command for each change of level of its SLIO ports.
class IWheatstoneBladeRemote : public virtual ITCPRemote {
public:
  static constexpr TGUID IID = "{A649F304-04C2-4054-BB7B-20EBD784677E}"_guid;

  // The command of the SLIO's level going on (iState true) or off; ERangeError for an index
  // outside 1 to 192.
  virtual QString GetSLIOCommand(int iIndex, bool iState) = 0;
  virtual void SetSLIOCommand(int iIndex, bool iState, const QString& iValue) = 0;
};
