// A mix-point file as "MATRIXMIXER LOAD" reads it: decoded as the program decodes text files, cut
// into lines, each split into input and output ID. What is split joins again to a line that splits
// the same way.
#include "FuzzInput.h"

#include "modules/MatrixMixer/MixPointNames.h"

#include "Classes/Formats/StringsText.h"
#include "Classes/Formats/TextEncoding.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  TTextFileEncoding encoding = tfeUTF8;
  for (const QString& line : SplitTextLines(DecodeTextFile(FuzzBytes(iData, iSize), encoding))) {
    QString input, output;
    if (!SplitMixPointName(line, input, output)) continue;
    QString joinedInput, joinedOutput;
    if (!SplitMixPointName(MixPointName(input, output), joinedInput, joinedOutput) || joinedInput != input ||
        joinedOutput != output)
      __builtin_trap();
  }
  return 0;
}
