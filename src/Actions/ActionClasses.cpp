#include "Actions/ActionClasses.h"

#include "Actions/TActionList.h"
#include "Actions/TEventList.h"
#include "Actions/TEventListItem.h"
#include "Classes/Instance/ModuleAttributes.h"

TAttributeList ActionClassAttributes() {
  return {ProvidesClassAttribute(IActionList::IID, TActionList::ClassInfo(), 0),
          ProvidesClassAttribute(IEventList::IID, TEventList::ClassInfo(), 0),
          ProvidesClassAttribute(IEventListItem::IID, TEventListItem::ClassInfo(), 0)};
}
