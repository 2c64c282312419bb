/*
 * Gives a format's caption with each ".exe" in it removed.
 */
#include "modules/Audio/FileFormatCaptions.h"

QString FileFormatCaption(TEncoderFileFormat iFormat) {
  QString caption = EnumValueToCaption(&EnumTypeInfo<TEncoderFileFormat>(), iFormat);
  return caption.replace(QStringLiteral(".exe"), QString());
}
