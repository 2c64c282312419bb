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
  const bool multiline = result.contains(u'\r') || result.contains(u'\n');
  if (multiline) result = kMultilineMark + ToCommaText(SplitTextLines(result));
  // A one-line value that begins with the mark itself is quoted, which keeps it from being read as
  // a multi-line value.
  if (result != TrimSpaceAndControl(result) || IsQuotedConfigText(result) ||
      (!multiline && result.startsWith(kMultilineMark)))
    result = u'"' + result + u'"';
  return result;
}

QString DecodeConfigValue(const QString& iStored) {
  QString result = iStored;
  // No writer ever quoted a multi-line value (it starts with the mark and ends without a blank),
  // so a quoted text is always the value as it stands.
  const bool quoted = IsQuotedConfigText(result);
  if (quoted) result = result.mid(1, result.size() - 2);
  if (!quoted && result.startsWith(kMultilineMark)) {
    QString lines;
    for (const QString& line : FromCommaText(result.mid(kMultilineMark.size())))
      lines += line + QLatin1String("\r\n");
    result = lines;
  }
  return result;
}
