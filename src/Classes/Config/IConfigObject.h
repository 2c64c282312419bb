#pragma once

#include "Classes/Config/IBaseConfigObject.h"

// A configured object that does work while it is both enabled (stored) and active (switched by
// its owner, not stored).
class IConfigObject : public virtual IBaseConfigObject {
public:
  static constexpr TGUID IID = "{67A9B82C-D94C-4297-9241-DD2B47918FE3}"_guid;
  virtual bool GetEnabled() = 0;
  virtual void SetEnabled(bool iValue) = 0;
  virtual bool GetActive() = 0;
  virtual void SetActive(bool iValue) = 0;
  virtual QString GetCaption() = 0;
};
