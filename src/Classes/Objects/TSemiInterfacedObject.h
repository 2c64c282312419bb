#pragma once

#include "Classes/Base/IInterface.h"

// Base of objects that expose interfaces but are owned and freed explicitly (the dispatcher, the
// message queues): references neither count nor free.
class TSemiInterfacedObject : public virtual IInterface {
public:
  void AddRef() const noexcept override {}
  void Release() const noexcept override {}
  ~TSemiInterfacedObject() override = default;

protected:
  TSemiInterfacedObject() = default;
  TSemiInterfacedObject(const TSemiInterfacedObject&) = delete;
  TSemiInterfacedObject& operator=(const TSemiInterfacedObject&) = delete;
};
