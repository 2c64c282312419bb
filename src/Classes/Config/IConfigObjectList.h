#pragma once

#include "Classes/Config/IConfigObject.h"
#include "Classes/Lists/ISerializableList.h"

// A list of configured objects stored as numbered sections (prefix and index) of one category,
// switching all its members on and off together.
class IConfigObjectList : public virtual ISerializableList {
public:
  static constexpr TGUID IID = "{B71F684D-CBF9-42D5-8344-712D979973A6}"_guid;
  virtual bool GetActive() = 0;
  virtual void SetActive(bool iValue) = 0;
  // One set per member, the first line "Type=" and the class ID when the class declares one.
  virtual Ref<IConfigValuesList> GetConfig() = 0;
  // Replaces the members by objects created from the sets; a set that cannot be loaded is reported
  // and left out.
  virtual void SetConfig(const Ref<IConfigValuesList>& iConfig) = 0;
  virtual QString GetSectionPrefix() = 0;
};
