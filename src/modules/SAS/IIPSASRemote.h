#pragma once

#include "modules/SAS/ISASRemote.h"

#include <QString>

// A SAS console reached over TCP (port 18512 unless set).
class IIPSASRemote : public virtual ISASRemote {
public:
  static constexpr TGUID IID = "{9ED31702-B9B4-4EFE-A4D9-A64189F703C4}"_guid;

  // Changes take effect at the next connection; a port above 65535 raises ERangeError.
  virtual QString GetHost() = 0;
  virtual void SetHost(const QString& iValue) = 0;
  virtual int GetPort() = 0;
  virtual void SetPort(int iValue) = 0;
};
