#pragma once

#include "Classes/Formats/IConfigValues.h"
#include "Classes/Serialization/ISerializable.h"

// A serializable object whose persistent fields are also exchanged as one flat set of typed
// settings: the form in which configured objects live in numbered configuration sections.
class IBaseConfigObject : public virtual ISerializable {
public:
  static constexpr TGUID IID = "{38325509-11A7-43E0-BA96-377F740419A7}"_guid;
  // A new set of every persistent field's settings, taken under the read lock.
  virtual Ref<IConfigValues> GetConfig() = 0;
  // Loads the settings inside an update bracket and marks every change bit, so the closing of the
  // bracket announces (and for running objects, restarts on) a full change.
  virtual void SetConfig(const Ref<IConfigValues>& iConfig) = 0;
};
