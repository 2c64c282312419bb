#pragma once

#include "DB/IDBTemplateItemKinds.h"
#include "DB/TBaseDBTemplateItem.h"

// Class ID "Advertising": advertising block "Block" (attribute, 1 by default) of the station's
// advertising configuration, built by the advertising scheduler for the hour being generated.
class TAdvertisingDBTemplateItem : public TBaseDBTemplateItem, public virtual IAdvertisingDBTemplateItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TAdvertisingDBTemplateItem(const Ref<IInstanceData>& iInstance);

  int GetBlock() override { return ReadLocked(fBlock); }
  void SetBlock(int iValue) override { SetFieldDefault(fBlock, iValue); }

private:
  std::int32_t fBlock = 1;
};
