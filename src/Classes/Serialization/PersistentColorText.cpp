/*
 * Converts persistent colour values to and from text by forwarding to the ColorText helpers.
 */
#include "Classes/Serialization/PersistentColorText.h"

#include "Classes/Base/ColorText.h"

QString PersistentColorToText(std::int32_t iColor) { return ColorToHTML(iColor); }

std::int32_t PersistentTextToColor(const QString& iText, std::int32_t iDefault) {
  return StrToColorDef(iText, iDefault);
}
