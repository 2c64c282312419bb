#include "DB/SQL/DBSchemaConversions.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/Translate.h"

QString OldHourTemplateToXML(const TOldHourTemplate&) {
  throw EMessage(Translate("The conversion of hour templates is not available in this build"));
}
