/*
 * Builds the message from the translated pattern, the numeric code and the given detail.
 */
#include "Classes/EmberPlus/EEmberPlusError.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

EEmberPlusError::EEmberPlusError(TCode iCode, const QString& iMessage)
    : Exception(FormatText(Translate("EmberPlus error %d: %s"), {int(iCode), iMessage})) {}
