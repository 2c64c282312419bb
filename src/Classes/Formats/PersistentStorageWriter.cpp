#include "Classes/Formats/PersistentStorageJSON.h"

#include "Classes/Formats/FloatText.h"


namespace {

constexpr char kJSONHexDigits[] = "0123456789abcdef";

class TJSONTextWriter {
public:
  TJSONTextWriter(bool iIndent, bool iEscape) : fIndent(iIndent), fEscape(iEscape) {}

  void Write(IPersistentStorage& iValue, int iLevel) {
    switch (iValue.GetType()) {
      case ptNull:
        fOut += QLatin1String("null");
        break;
      case ptBoolean:
        fOut += iValue.AsBoolean()->GetValue() ? QLatin1String("true") : QLatin1String("false");
        break;
      case ptNumber: {
        auto number = iValue.AsNumber();
        fOut += number->IsInteger() ? QString::number(number->GetIntValue())
                                    : FloatToStrGeneral(number->GetValue());
        break;
      }
      case ptString:
        WriteString(iValue.AsString()->GetValue());
        break;
      case ptArray:
        WriteArray(*iValue.AsArray(), iLevel);
        break;
      case ptObject:
        WriteObject(*iValue.AsObject(), iLevel);
        break;
      case ptDateTime:
        break;
    }
  }

  QString Take() { return std::move(fOut); }

private:
  void NewLine(int iLevel) {
    fOut += QLatin1String("\r\n");
    for (int i = 0; i < iLevel; ++i) fOut += QLatin1Char(' ');
  }

  void WriteArray(IPersistentArray& iArray, int iLevel) {
    fOut += QLatin1Char('[');
    const int count = iArray.GetCount();
    if (fIndent && count > 0) NewLine(iLevel + 1);
    for (int i = 0; i < count; ++i) {
      if (i > 0) fOut += QLatin1Char(',');
      Write(*iArray.GetItem(i), iLevel + 1);
    }
    fOut += QLatin1Char(']');
  }

  void WriteObject(IPersistentObject& iObject, int iLevel) {
    fOut += QLatin1Char('{');
    bool first = true;
    iObject.ForEachMember([&](const QString& iName, const Ref<IPersistentStorage>& iValue) {
      if (!first) fOut += QLatin1Char(',');
      first = false;
      if (fIndent) NewLine(iLevel + 1);
      WriteString(iName);
      fOut += fIndent ? QLatin1String(": ") : QLatin1String(":");
      Write(*iValue, iLevel + 1);
    });
    if (fIndent && !first) NewLine(iLevel);
    fOut += QLatin1Char('}');
  }

  void WriteUnicodeEscape(char16_t iCode) {
    fOut += QLatin1String("\\u");
    for (int shift = 12; shift >= 0; shift -= 4) fOut += QLatin1Char(kJSONHexDigits[(iCode >> shift) & 0xF]);
  }

  // Whether a character goes out as it stands.
  bool IsPlainJSONChar(char16_t iChar) const {
    if (iChar == '"' || iChar == '\\') return false;
    if (!fEscape) return iChar != 0;
    return iChar >= 32 && iChar < 128 && iChar != '/';
  }

  void WriteString(const QString& iText) {
    fOut += QLatin1Char('"');
    const QChar* text = iText.constData();
    const qsizetype length = iText.size();
    qsizetype run = 0;
    for (qsizetype i = 0; i < length; ++i) {
      const char16_t c = text[i].unicode();
      if (IsPlainJSONChar(c)) continue;
      fOut.append(text + run, i - run);
      run = i + 1;
      switch (c) {
        case '"': fOut += QLatin1String("\\\""); break;
        case '\\': fOut += QLatin1String("\\\\"); break;
        case '/': fOut += QLatin1String("\\/"); break;
        case '\b': fOut += QLatin1String("\\b"); break;
        case '\t': fOut += QLatin1String("\\t"); break;
        case '\n': fOut += QLatin1String("\\n"); break;
        case '\f': fOut += QLatin1String("\\f"); break;
        case '\r': fOut += QLatin1String("\\r"); break;
        default: WriteUnicodeEscape(c); break;
      }
    }
    fOut.append(text + run, length - run);
    fOut += QLatin1Char('"');
  }

  bool fIndent;
  bool fEscape;
  QString fOut;
};

}  // namespace

QString WritePersistentJSON(IPersistentStorage& iValue, bool iIndent, bool iEscape) {
  TJSONTextWriter writer(iIndent, iEscape);
  writer.Write(iValue, 0);
  return writer.Take();
}
