/*
 * Assembles the built-in script unit named System. It declares a few constants, the point and
 * rectangle records and the TFieldType enumeration itself, then passes the same declarations
 * object to one function per library part. The C++ structs mirror the script records, and
 * TScriptRecordFields lists their members so that values can be carried across. ScriptSystemUnit
 * hands out the one shared instance.
 */
#include "platform/script/ScriptSystemUnit.h"

#include "platform/script/ScriptMarshal.h"
#include "platform/script/ScriptSystemLibrary.h"
#include "platform/script/TScriptDeclarations.h"

namespace {

struct TScriptPoint {
  int X = 0;
  int Y = 0;
};

struct TScriptRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

}  // namespace

// Lists the members in the order of the record text given for TPoint below; the two must stay in
// step. The specialisation stands outside the unnamed namespace because it belongs to a template
// declared there, and it must precede the first use of the type in ScriptFunction.
template <>
struct TScriptRecordFields<TScriptPoint> {
  static constexpr auto kFields = std::make_tuple(&TScriptPoint::X, &TScriptPoint::Y);
};

template <>
struct TScriptRecordFields<TScriptRect> {
  static constexpr auto kFields =
      std::make_tuple(&TScriptRect::Left, &TScriptRect::Top, &TScriptRect::Right, &TScriptRect::Bottom);
};

namespace {

TScriptPoint ScriptPointOf(int iX, int iY) {
  return {iX, iY};
}

// The values fill the members in the order the struct declares them, and are not sorted: a right
// edge smaller than the left one is kept as it is.
TScriptRect ScriptRectOf(int iLeft, int iTop, int iRight, int iBottom) {
  return {iLeft, iTop, iRight, iBottom};
}

// Holds no data, so one constant instance can serve every caller.
class TScriptSystemUnit final : public TScriptUnit {
public:
  QString Name() const override { return QStringLiteral("System"); }
  void Bind(TScriptBindings& ioBindings) const override { ScriptBindExceptionClasses(ioBindings); }
  void Declare(TScriptDeclarations& iDeclarations) const override {
    TScriptDeclarations& d = iDeclarations;
    d.AddConstant(QStringLiteral("MaxInt"), QStringLiteral("Integer"), TScriptValue::Int(2147483647));
    d.AddConstant(QStringLiteral("MaxLongInt"), QStringLiteral("Integer"), TScriptValue::Int(2147483647));
    d.AddConstant(QStringLiteral("S_OK"), QStringLiteral("HResult"), TScriptValue::Int(0));
    d.AddConstant(QStringLiteral("E_NOINTERFACE"), QStringLiteral("HResult"),
                  TScriptValue::Int(static_cast<std::int32_t>(0x80004002u)));
    // Both record types are declared before the functions whose signatures return them.
    d.AddType(QStringLiteral("TPoint"), QStringLiteral("record X, Y: Integer; end"));
    d.AddType(QStringLiteral("TRect"), QStringLiteral("record Left, Top, Right, Bottom: Integer; end"));
    d.AddFunction(QStringLiteral("function Point(AX, AY: Integer): TPoint;"), ScriptFunction(&ScriptPointOf));
    d.AddFunction(QStringLiteral("function Rect(ALeft, ATop, ARight, ABottom: Integer): TRect;"),
                  ScriptFunction(&ScriptRectOf));
    // The field types of the data-access library, in the order of the SQL wrapper's TFieldType.
    d.AddType(QStringLiteral("TFieldType"),
              QStringLiteral(
                  "(ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, "
                  "ftBCD, ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, "
                  "ftGraphic, ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, "
                  "ftWideString, ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, "
                  "ftVariant, ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd, ftFixedWideChar, "
                  "ftWideMemo, ftOraTimeStamp, ftOraInterval, ftLongWord, ftShortint, ftByte, ftExtended, "
                  "ftConnection, ftParams, ftStream, ftTimeStampOffset, ftObject, ftSingle)"));
    ScriptDeclareStringRoutines(d);
    ScriptDeclareConversionRoutines(d);
    ScriptDeclareDateRoutines(d);
    // Adds EStringListError and EStreamError, so these names are declared before the string list
    // and stream parts run.
    ScriptDeclareExceptionClasses(d);
    ScriptDeclareStringListClass(d);
    ScriptDeclareStreamClasses(d);
  }
};

}  // namespace

std::shared_ptr<const TScriptUnit> ScriptSystemUnit() {
  // Built on the first call and kept until the program ends. The language guarantees that
  // simultaneous first calls still create just one.
  static const std::shared_ptr<const TScriptUnit> unit = std::make_shared<TScriptSystemUnit>();
  return unit;
}
