#pragma once

#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Formats/TEnum.h"

#include <QString>

// The translated caption of a file format, naming its encoder program as this system calls it
// (without the ".exe" the stored captions carry).
QString FileFormatCaption(TEncoderFileFormat iFormat);
