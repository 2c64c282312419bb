/*
 * Pairs each list interface with the class information of its implementation, in a list built anew
 * on each call.
 */
#include "DB/DatabaseModelClasses.h"

#include "DB/TDBTemplateList.h"
#include "DB/TDatabaseList.h"
#include "Classes/Instance/ModuleAttributes.h"

TAttributeList DatabaseModelClassAttributes() {
  return {ProvidesClassAttribute(IDatabaseList::IID, TDatabaseList::ClassInfo(), 0),
          ProvidesClassAttribute(IDBTemplateList::IID, TDBTemplateList::ClassInfo(), 0)};
}
