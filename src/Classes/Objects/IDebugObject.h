/*
 * Lets code holding only an interface reference ask an object for descriptive text.
 */
#pragma once

#include "Classes/Base/IInterface.h"

#include <QString>

// Describes an object for diagnostics.
class IDebugObject : public virtual IInterface {
public:
  static constexpr TGUID IID = "{3E66E147-6DE4-4D16-A786-1519A88ED38A}"_guid;

  virtual QString GetObjectInfo() const = 0;
};
