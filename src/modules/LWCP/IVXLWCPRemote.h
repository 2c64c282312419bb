#pragma once

#include "modules/LWCP/IBaseLWCPRemote.h"

#include <QString>

// "VXLWCP": a Telos VX phone system. Each operation raises "Not connected" without a connection.
// A line number 0 addresses "studio.line", any other "studio.line#<n>".
class IVXLWCPRemote : public virtual IBaseLWCPRemote {
public:
  static constexpr TGUID IID = "{4ED8CAA2-39CB-4FA0-80D8-0E882E201C43}"_guid;

  // A whole number selects the studio with that ID, any other text the studio with that name.
  virtual void SelectStudio(const QString& iValue) = 0;
  virtual void CallNumber(int iLine, const QString& iNumber) = 0;
  virtual void DropCall(int iLine) = 0;
  virtual void TakeCall(int iLine) = 0;
  virtual void HoldCall(int iLine, bool iReady) = 0;
};
