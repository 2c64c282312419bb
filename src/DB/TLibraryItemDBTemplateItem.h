#pragma once

#include "DB/IDBTemplateItemKinds.h"
#include "DB/TBaseDBTemplateItem.h"

// Class ID "Specific": one library item by its database item ID, the attribute "Item".
class TSpecificDBTemplateItem : public TBaseDBTemplateItem, public virtual ISpecificDBTemplateItem {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TSpecificDBTemplateItem(const Ref<IInstanceData>& iInstance);

  QString GetItem() override { return ReadLocked(fItem); }
  void SetItem(const QString& iValue) override { SetFieldDefault(fItem, iValue); }

private:
  QString fItem;
};
