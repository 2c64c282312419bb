#pragma once

#include "Classes/Serialization/ISerializable.h"

// A cart of a cartwall page. The cartwall implements it; only the operations called so far are
// declared.
class ICartwallItem : public virtual ISerializable {
public:
  static constexpr TGUID IID = "{66ACA8E0-0D4A-4DE3-AF67-E620643F7F23}"_guid;

  // The cart's index on its page.
  virtual int GetIndex() = 0;
};
