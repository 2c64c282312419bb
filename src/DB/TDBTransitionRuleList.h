#pragma once

#include "DB/IDBTransitionTemplate.h"
#include "Classes/Lists/TSerializableList.h"
#include "Classes/Objects/IFactoryClass.h"

// Transition rules in the order they are tried, the element "TransitionRules" (or whatever key its
// owner stores it under) with one "TransitionRule" per rule. Writes no class names, and reads every
// entry as a rule whatever class name it carries. Does not own its rules: each keeps its own lock.
class TDBTransitionRuleList : public TSerializableList, public virtual IDBTransitionRuleList {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TDBTransitionRuleList(const Ref<IInstanceData>& iInstance);

  Ref<IDBTransitionRule> GetItem(int iIndex) override;

protected:
  std::vector<Ref<IFactoryClass>> GetItemClasses() override { return {}; }
  Ref<ISerializable> CreateItemByClassID(const std::vector<Ref<IFactoryClass>>& iClasses,
                                         const QString& iClassID) override;
};
