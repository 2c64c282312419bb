/*
 * Groups the field types into the few value kinds by which the drivers choose a binding or a
 * conversion, and reads numbers written with either decimal separator.
 */
#include "Classes/SQL/SQLTypes.h"

#include <QLocale>

TSQLValueKind SQLValueKindOf(TFieldType iType) {
  switch (iType) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftLongWord:
    case ftShortint:
    case ftByte:
      return vkInteger;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftExtended:
    case ftSingle:
      return vkFloat;
    case ftBoolean:
      return vkBoolean;
    case ftDate:
      return vkDate;
    case ftTime:
      return vkTime;
    case ftDateTime:
    case ftTimeStamp:
    case ftOraTimeStamp:
    case ftTimeStampOffset:
      return vkDateTime;
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftTypedBinary:
    case ftOraBlob:
    case ftParadoxOle:
    case ftStream:
      return vkBlob;
    case ftString:
    case ftMemo:
    case ftFmtMemo:
    case ftFixedChar:
    case ftWideString:
    case ftOraClob:
    case ftGuid:
    case ftFixedWideChar:
    case ftWideMemo:
    case ftDBaseOle:
    case ftOraInterval:
      return vkText;
    // ftUnknown and ftCursor are among the types that end here.
    default:
      return vkNone;
  }
}

bool TryParseSQLNumber(const QString& iText, double& oValue) {
  QString text = iText.trimmed();
  // Every comma becomes a point: "1,5" reads as 1.5, but "1,234.5" turns into "1.234.5" and is
  // refused. oValue is written even then, so callers must test the returned flag.
  text.replace(u',', u'.');
  bool ok = false;
  oValue = QLocale::c().toDouble(text, &ok);
  return ok;
}
