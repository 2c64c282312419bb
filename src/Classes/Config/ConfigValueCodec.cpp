#include "Classes/Config/ConfigValueCodec.h"

#include "Classes/Formats/StringsText.h"
#include "Classes/Tools/TextTrim.h"

namespace {

constexpr QLatin1StringView kMultilineMark("**multiline**");

bool IsQuotedConfigText(const QString& iText) {
  return iText.size() >= 2 && iText.startsWith(u'"') && iText.endsWith(u'"');
}

}  // namespace

QString EncodeConfigValue(const QString& iValue) {
  QString result = iValue;
  if (result.contains(u'\r') || result.contains(u'\n'))
    result = kMultilineMark + ToCommaText(SplitTextLines(result));
  if (result != TrimSpaceAndControl(result) || IsQuotedConfigText(result)) result = u'"' + result + u'"';
  return result;
}

QString DecodeConfigValue(const QString& iStored) {
  QString result = iStored;
  if (IsQuotedConfigText(result)) result = result.mid(1, result.size() - 2);
  if (result.startsWith(kMultilineMark)) {
    QString lines;
    for (const QString& line : FromCommaText(result.mid(kMultilineMark.size())))
      lines += line + QLatin1String("\r\n");
    result = lines;
  }
  return result;
}
