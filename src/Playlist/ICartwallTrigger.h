#pragma once

#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Lists/ISerializableList.h"
#include "Classes/Serialization/ISerializable.h"

class IActionList;

// A rule of one cart: when the cart starts, stops or reaches its Start Next marker (the condition),
// start, stop or fade another cart of the page (named by its unique ID), or stop or fade all other
// carts, then run the additional actions. The page carries it out.
class ICartwallTrigger : public virtual ISerializable {
public:
  static constexpr TGUID IID = "{63539E24-F3A6-4F8B-AB11-7D06267F5A1F}"_guid;

  virtual TCartwallTriggerCondition GetCondition() = 0;
  virtual void SetCondition(TCartwallTriggerCondition iValue) = 0;
  virtual TCartwallTriggerAction GetAction() = 0;
  virtual void SetAction(TCartwallTriggerAction iValue) = 0;
  // The unique ID of the target cart (the first three actions only).
  virtual QString GetOtherItem() = 0;
  virtual void SetOtherItem(const QString& iValue) = 0;
  // The trigger's own list, sharing its lock.
  virtual Ref<IActionList> GetAdditionalActions() = 0;
};

// The triggers of a cart in the order they are handled.
class ICartwallTriggerList : public virtual ISerializableList {
public:
  static constexpr TGUID IID = "{FEED639C-227B-43AA-A6F5-51DA681C65F6}"_guid;

  virtual Ref<ICartwallTrigger> GetItem(int iIndex) = 0;
};
