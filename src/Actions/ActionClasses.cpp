#include "Actions/ActionClasses.h"

#include "Actions/TActionList.h"
#include "Classes/Instance/ModuleAttributes.h"

TAttributeList ActionClassAttributes() {
  return {ProvidesClassAttribute(IActionList::IID, TActionList::ClassInfo(), 0)};
}
