#pragma once

#include "Playlist/IActionList.h"
#include "Playlist/ICartwallTrigger.h"
#include "Classes/Serialization/TSerializableObject.h"

// A trigger of a cart (see ICartwallTrigger): the element "CartwallTrigger" without "Class", with
// "Condition", "Action" and "OtherItem" as attributes and the additional actions as the child
// "AdditionalActions", each left out at its default. The action list shares the trigger's lock.
class TCartwallTrigger : public TSerializableObject, public virtual ICartwallTrigger {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TCartwallTrigger(const Ref<IInstanceData>& iInstance);

  TCartwallTriggerCondition GetCondition() override { return ReadLocked(fCondition); }
  void SetCondition(TCartwallTriggerCondition iValue) override { SetFieldDefault(fCondition, iValue); }
  TCartwallTriggerAction GetAction() override { return ReadLocked(fAction); }
  void SetAction(TCartwallTriggerAction iValue) override { SetFieldDefault(fAction, iValue); }
  QString GetOtherItem() override { return ReadLocked(fOtherItem); }
  void SetOtherItem(const QString& iValue) override { SetFieldDefault(fOtherItem, iValue); }
  Ref<IActionList> GetAdditionalActions() override { return fAdditionalActions; }

protected:
  void SetMutex(const Ref<IMutex>& iMutex) override;

private:
  TCartwallTriggerCondition fCondition = tcOnStart;
  TCartwallTriggerAction fAction = taStartItem;
  QString fOtherItem;
  Ref<IActionList> fAdditionalActions;
};

inline const QString kCartwallTriggerChange = QStringLiteral("CARTWALLTRIGGER_CHANGE");
