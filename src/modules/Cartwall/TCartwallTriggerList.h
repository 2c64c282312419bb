#pragma once

#include "Playlist/ICartwallTrigger.h"
#include "Classes/Lists/TSerializableList.h"
#include "Classes/Objects/IFactoryClass.h"

// The triggers of a cart, the element "CartwallTriggers" (a cart stores it as "Triggers"). Every
// element is read as a TCartwallTrigger, whatever "Class" it names. Announces its own changes with
// "LIST_CHANGE" and its triggers' as "CARTWALLTRIGGERS_ITEMCHANGE".
class TCartwallTriggerList : public TSerializableList, public virtual ICartwallTriggerList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TCartwallTriggerList(const Ref<IInstanceData>& iInstance, bool iOwnsObjects = true);

  Ref<ICartwallTrigger> GetItem(int iIndex) override;

protected:
  std::vector<Ref<IFactoryClass>> GetItemClasses() override { return {}; }
  Ref<ISerializable> CreateItemByClassID(const std::vector<Ref<IFactoryClass>>& iClasses,
                                         const QString& iClassID) override;
};

inline const QString kCartwallTriggersItemChange = QStringLiteral("CARTWALLTRIGGERS_ITEMCHANGE");
