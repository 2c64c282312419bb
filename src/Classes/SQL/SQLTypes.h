#pragma once

#include <QString>

// Isolation of a connection's transactions, from the weakest to the strongest.
enum TSQLIsolationLevel : int {
  ilUnspecified,
  ilDirtyRead,
  ilReadCommitted,
  ilRepeatableRead,
  ilSnapshot,
  ilSerializable
};

// Data types of parameters and columns. The order is stored and exchanged with scripts: append
// only.
enum TFieldType : int {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftBytes,
  ftVarBytes,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftGraphic,
  ftFmtMemo,
  ftParadoxOle,
  ftDBaseOle,
  ftTypedBinary,
  ftCursor,
  ftFixedChar,
  ftWideString,
  ftLargeint,
  ftADT,
  ftArray,
  ftReference,
  ftDataSet,
  ftOraBlob,
  ftOraClob,
  ftVariant,
  ftInterface,
  ftIDispatch,
  ftGuid,
  ftTimeStamp,
  ftFMTBcd,
  ftFixedWideChar,
  ftWideMemo,
  ftOraTimeStamp,
  ftOraInterval,
  ftLongWord,
  ftShortint,
  ftByte,
  ftExtended,
  ftConnection,
  ftParams,
  ftStream,
  ftTimeStampOffset,
  ftObject,
  ftSingle
};

// How a value of a field type is carried to and from the drivers.
enum TSQLValueKind : int {
  vkNone,  // no type of its own: taken from the value
  vkInteger,
  vkFloat,
  vkBoolean,
  vkText,
  vkBlob,
  vkDate,
  vkTime,
  vkDateTime
};

TSQLValueKind SQLValueKindOf(TFieldType iType);

// A number in text read with "." or "," as decimal separator whatever the locale, blanks around it
// allowed.
bool TryParseSQLNumber(const QString& iText, double& oValue);
