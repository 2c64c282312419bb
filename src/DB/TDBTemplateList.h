#pragma once

#include "DB/IDBTemplateList.h"
#include "Classes/Lists/TSerializableList.h"
#include "Classes/Objects/IFactoryClass.h"

// Hour templates in order (see IDBTemplateList). Reads every entry as an hour template whatever
// class name it carries. Registered in the factory under IDBTemplateList, so that a script can make
// one and save or load several templates as one file.
class TDBTemplateList : public TSerializableList, public virtual IDBTemplateList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TDBTemplateList(const Ref<IInstanceData>& iInstance);

  Ref<IDBTemplate> GetItem(int iIndex) override;

protected:
  std::vector<Ref<IFactoryClass>> GetItemClasses() override { return {}; }
  Ref<ISerializable> CreateItemByClassID(const std::vector<Ref<IFactoryClass>>& iClasses,
                                         const QString& iClassID) override;
};
