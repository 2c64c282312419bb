/*
 * Compiles calls to built-in routines such as Length, Inc, Copy and Supports, which accept types,
 * variables or several kinds of value in ways a plain signature does not describe. Intrinsic
 * switches on the id, checks the argument count, compiles each argument under its own rules and
 * builds a node. Expression forms return that node; statement forms put it in oStatement and
 * return null, so a caller has to look at both. Several calls with constant operands are folded
 * during compilation, and some become constants from the argument's type alone.
 */
#include "platform/script/TScriptCompiler.h"

#include "platform/script/EScriptError.h"
#include "platform/script/ScriptIntrinsicNodes.h"
#include "platform/script/ScriptIntrinsics.h"
#include "platform/script/ScriptOperatorNodes.h"
#include "platform/script/ScriptStatementNodes.h"
#include "platform/script/ScriptValueNodes.h"
#include "platform/script/TScriptCompilerContext.h"

namespace {

// Both bounds are inclusive. Intrinsic calls this before it indexes iArgs, so the cases can use
// the arguments up to iMin without testing for them.
void ScriptCheckArgCount(const TAstArgs& iArgs, std::size_t iMin, std::size_t iMax, const char* iName,
                         const TScriptPos& iPos) {
  if (iArgs.size() < iMin)
    throw EScriptCompileError(
        iPos, QStringLiteral("Not enough actual parameters for '%1'").arg(QLatin1String(iName)));
  if (iArgs.size() > iMax)
    throw EScriptCompileError(
        iPos, QStringLiteral("Too many actual parameters for '%1'").arg(QLatin1String(iName)));
}

// Gives the size that SizeOf reports to a script, working down recursively through records and
// static arrays. Kinds without a case of their own count as 8 bytes.
std::int64_t ScriptSizeOf(const TScriptType* iType) {
  switch (iType->Kind) {
    case TScriptTypeKind::Integer:
      return iType->IntBytes;
    case TScriptTypeKind::Float:
      return iType->SingleFloat ? 4 : 8;
    case TScriptTypeKind::Boolean:
      return 1;
    case TScriptTypeKind::Char:
      return 2;
    case TScriptTypeKind::Enum:
      // The Root type's upper bound decides, not the type's own. A bound of 255 still gives 1
      // byte, while 256 gives 2.
      return iType->Root->High < 256 ? 1 : 2;
    case TScriptTypeKind::Set:
      return 32;
    case TScriptTypeKind::Variant:
      return 16;
    case TScriptTypeKind::Guid:
      return 16;
    case TScriptTypeKind::Record: {
      std::int64_t size = 0;
      // Fields are added up with no padding between them: a 4-byte Integer, a Char and a Boolean
      // give 4 + 2 + 1 = 7.
      for (const TScriptField& field : iType->Fields) size += ScriptSizeOf(field.Type);
      return size;
    }
    case TScriptTypeKind::StaticArray:
      // Ten Char elements, for example, give 10 * 2 = 20.
      return iType->Count() * ScriptSizeOf(iType->Element);
    default:
      return 8;
  }
}

}  // namespace

// For a statement-only intrinsic, iAsStatement must be true and oStatement must not be null.
// Expression forms ignore both and leave *oStatement untouched, which is how CallStmt knows that
// it has to wrap the returned expression itself.
TScriptExprPtr TScriptCompiler::Intrinsic(int iId, const TAstArgs& iArgs, const TScriptPos& iPos,
                                          bool iAsStatement, TScriptStmtPtr* oStatement) {
  // Called first in each statement-only case, so misuse inside an expression is reported before
  // the arguments are compiled.
  auto statementOnly = [&](const char* iName) {
    if (!iAsStatement || !oStatement)
      throw EScriptCompileError(
          iPos, QStringLiteral("'%1' cannot be used in an expression").arg(QLatin1String(iName)));
  };
  switch (iId) {
    case siExit: {
      statementOnly("Exit");
      // One argument is allowed only inside a routine that has a result. Elsewhere, including code
      // outside a routine where fRoutine is null, the maximum is 0.
      ScriptCheckArgCount(iArgs, 0, fRoutine && fRoutine->ResultType ? 1 : 0, "Exit", iPos);
      TScriptStmtList body;
      // The count check above guarantees that fRoutine and its ResultType exist whenever there is
      // an argument, so neither is tested again.
      if (!iArgs.empty()) {
        TScriptExprPtr result = std::make_unique<TScriptVarExpr<TScriptStorage::Local>>(
            fRoutine->ResultType, iPos, fRoutine->ResultSlot);
        body.push_back(AssignTo(std::move(result), ExprOf(*iArgs[0], fRoutine->ResultType), iPos));
      }
      // The flow statement has to come after the assignment, or the routine would leave before its
      // result is stored.
      body.push_back(std::make_unique<TScriptFlowStmt>(iPos, TScriptFlow::Exit));
      *oStatement = std::make_unique<TScriptBlockStmt>(iPos, std::move(body));
      return nullptr;
    }
    case siBreak:
    case siContinue: {
      const char* name = iId == siBreak ? "Break" : "Continue";
      statementOnly(name);
      ScriptCheckArgCount(iArgs, 0, 0, name, iPos);
      // fLoopDepth is raised by the while, repeat and for cases while they compile their bodies,
      // so zero means that no loop encloses this statement.
      if (fLoopDepth == 0)
        throw EScriptCompileError(iPos, QStringLiteral("'%1' outside a loop").arg(QLatin1String(name)));
      *oStatement = std::make_unique<TScriptFlowStmt>(
          iPos, iId == siBreak ? TScriptFlow::Break : TScriptFlow::Continue);
      return nullptr;
    }
    case siLength: {
      ScriptCheckArgCount(iArgs, 1, 1, "Length", iPos);
      TScriptExprPtr value = Expr(*iArgs[0]);
      const TScriptType* type = value->Type();
      // The length of a static array belongs to its type, so the compiled operand is dropped and
      // never runs.
      if (type->Kind == TScriptTypeKind::StaticArray)
        return Constant(tInteger, iPos, TScriptValue::Int(type->Count()));
      if (type->Kind != TScriptTypeKind::String && type->Kind != TScriptTypeKind::AnsiString &&
          type->Kind != TScriptTypeKind::Char && type->Kind != TScriptTypeKind::DynArray &&
          type->Kind != TScriptTypeKind::OpenArray)
        throw EScriptCompileError(iArgs[0]->Pos, QStringLiteral("String or array expected"));
      // Read before the operand is moved into the length node, because value is null afterwards.
      // The later cases that fold follow the same order.
      const bool constant = value->IsConstant();
      TScriptExprPtr result = std::make_unique<TScriptLengthExpr>(tInteger, std::move(value));
      return constant ? Fold(std::move(result)) : std::move(result);
    }
    case siSetLength: {
      statementOnly("SetLength");
      ScriptCheckArgCount(iArgs, 2, 2, "SetLength", iPos);
      // Designator is used because the first argument is changed in place and must be something
      // that can be written to. The element type goes to the node only for a dynamic array;
      // strings pass null.
      TScriptExprPtr target = Designator(*iArgs[0]);
      const TScriptType* type = target->Type();
      if (type->Kind != TScriptTypeKind::String && type->Kind != TScriptTypeKind::AnsiString &&
          type->Kind != TScriptTypeKind::DynArray)
        throw EScriptCompileError(iArgs[0]->Pos, QStringLiteral("String or dynamic array expected"));
      *oStatement = std::make_unique<TScriptSetLengthStmt>(
          iPos, std::move(target), ExprOf(*iArgs[1], tInt64),
          type->Kind == TScriptTypeKind::DynArray ? type->Element : nullptr);
      return nullptr;
    }
    case siHigh:
    case siLow: {
      const bool high = iId == siHigh;
      ScriptCheckArgCount(iArgs, 1, 1, high ? "High" : "Low", iPos);
      // Resolve is used in place of Expr because the argument may be a type name as well as a
      // value. From here on, a null value means that a type was named.
      TResolved resolved = Resolve(*iArgs[0]);
      const TScriptType* type = resolved.Kind == TResolved::rkType ? resolved.Type : nullptr;
      TScriptExprPtr value;
      if (!type) {
        value = ValueOf(std::move(resolved), iArgs[0]->Pos, nullptr);
        type = value->Type();
      }
      // An ordinal answers with the bounds of its type, not its current contents: High of a
      // variable whose type ends at 255 is 255, whatever it holds. The result keeps the ordinal
      // type.
      if (type->IsOrdinal()) return Constant(type, iPos, TScriptValue::Int(high ? type->High : type->Low));
      // For an array indexed 3..7, Low gives 3 and High gives 7 as constants, with Root as their
      // type.
      if (type->Kind == TScriptTypeKind::StaticArray)
        return Constant(type->Root, iPos, TScriptValue::Int(high ? type->High : type->Low));
      // These lengths are known only at run time, so an actual value is required. Naming a dynamic
      // array or string type falls through to the error.
      if (value && (type->Kind == TScriptTypeKind::DynArray || type->Kind == TScriptTypeKind::OpenArray ||
                    type->Kind == TScriptTypeKind::String || type->Kind == TScriptTypeKind::AnsiString)) {
        const bool isString =
            type->Kind == TScriptTypeKind::String || type->Kind == TScriptTypeKind::AnsiString;
        // Strings are indexed from 1 and these arrays from 0, so Low is a constant even though the
        // length is not.
        if (!high) return Constant(tInteger, iPos, TScriptValue::Int(isString ? 1 : 0));
        TScriptExprPtr length = std::make_unique<TScriptLengthExpr>(tInteger, std::move(value));
        // With 1-based indexing the last index of a string equals its length. An array needs one
        // less, so three elements give 2 and an empty array gives -1.
        if (isString) return length;
        return std::make_unique<TScriptIntBinaryExpr<TScriptArith::Sub>>(
            tInt64, iPos, std::move(length), Constant(tInteger, iPos, TScriptValue::Int(1)));
      }
      throw EScriptCompileError(iArgs[0]->Pos, QStringLiteral("Ordinal type or array expected"));
    }
    case siInc:
    case siDec: {
      const char* name = iId == siInc ? "Inc" : "Dec";
      statementOnly(name);
      ScriptCheckArgCount(iArgs, 1, 2, name, iPos);
      TScriptExprPtr target = Designator(*iArgs[0]);
      const TScriptType* type = target->Type();
      // Boolean counts as ordinal but is shut out here, so Inc and Dec work on the remaining
      // ordinal kinds only.
      if (!type->IsOrdinal() || type->Kind == TScriptTypeKind::Boolean)
        throw EScriptCompileError(iArgs[0]->Pos, QStringLiteral("Ordinal variable expected"));
      // A missing step is passed on as null, not as a constant 1. Inc and Dec share one node and
      // differ only in its last flag.
      TScriptExprPtr delta = iArgs.size() > 1 ? ExprOf(*iArgs[1], tInt64) : nullptr;
      *oStatement =
          std::make_unique<TScriptIncStmt>(iPos, type, std::move(target), std::move(delta), iId == siDec);
      return nullptr;
    }
    case siOrd:
    case siChr:
    case siSucc:
    case siPred: {
      static const char* const kNames[] = {"Ord", "Chr", "Succ", "Pred"};
      // The index has to match the order of kNames, since the name appears in error messages.
      const char* name = kNames[iId == siOrd ? 0 : iId == siChr ? 1 : iId == siSucc ? 2 : 3];
      ScriptCheckArgCount(iArgs, 1, 1, name, iPos);
      // Chr takes a number, so its argument is converted to an integer. The other three take an
      // ordinal and compile the argument with Char as the expected type.
      TScriptExprPtr value = iId == siChr ? ExprOf(*iArgs[0], tInt64) : Expr(*iArgs[0], tChar);
      const TScriptType* type = value->Type();
      // Text that can stand for a single character is accepted where an ordinal is needed: it is
      // turned into a Char, so Succ and Pred then return a Char too.
      if (iId != siChr && type->Kind == TScriptTypeKind::String && CanConvert(type, tChar, value.get())) {
        value = Convert(std::move(value), tChar, iPos);
        type = tChar;
      }
      if (!type->IsOrdinal())
        throw EScriptCompileError(iArgs[0]->Pos, QStringLiteral("Ordinal type required"));
      const bool constant = value->IsConstant();
      TScriptExprPtr result;
      if (iId == siOrd) {
        result = std::make_unique<TScriptOrdinalCastExpr>(tInt64, std::move(value));
      } else if (iId == siChr) {
        result = std::make_unique<TScriptOrdinalCastExpr>(tChar, std::move(value));
      } else {
        // The step is computed as a 64-bit integer and then cast back to the operand's type. Succ
        // of the character 'A' computes 65 + 1 = 66 and casts it to 'B'.
        TScriptExprPtr one = Constant(tInteger, iPos, TScriptValue::Int(1));
        TScriptExprPtr sum = iId == siSucc
                                 ? TScriptExprPtr(std::make_unique<TScriptIntBinaryExpr<TScriptArith::Add>>(
                                       tInt64, iPos, std::move(value), std::move(one)))
                                 : TScriptExprPtr(std::make_unique<TScriptIntBinaryExpr<TScriptArith::Sub>>(
                                       tInt64, iPos, std::move(value), std::move(one)));
        result = std::make_unique<TScriptOrdinalCastExpr>(type, std::move(sum));
      }
      return constant ? Fold(std::move(result)) : std::move(result);
    }
    case siAssigned: {
      ScriptCheckArgCount(iArgs, 1, 1, "Assigned", iPos);
      TResolved resolved = Resolve(*iArgs[0]);
      // A value that Resolve has already produced is tested as it stands. Only other results go
      // through ValueOf, unlike High and SizeOf, which pass plain values through it as well.
      TScriptExprPtr value = resolved.Kind == TResolved::rkValue
                                 ? std::move(resolved.Value)
                                 : ValueOf(std::move(resolved), iArgs[0]->Pos, nullptr);
      if (!value->Type()->IsReference())
        throw EScriptCompileError(iArgs[0]->Pos, QStringLiteral("Reference expected"));
      return std::make_unique<TScriptAssignedExpr>(tBoolean, std::move(value));
    }
    case siInclude:
    case siExclude: {
      const char* name = iId == siInclude ? "Include" : "Exclude";
      statementOnly(name);
      ScriptCheckArgCount(iArgs, 2, 2, name, iPos);
      TScriptExprPtr target = Designator(*iArgs[0]);
      // A set type without an element type is refused as well, because the member below is
      // converted to that element type.
      if (target->Type()->Kind != TScriptTypeKind::Set || !target->Type()->Element)
        throw EScriptCompileError(iArgs[0]->Pos, QStringLiteral("Set variable expected"));
      TScriptExprPtr member = ExprOf(*iArgs[1], target->Type()->Element);
      *oStatement =
          std::make_unique<TScriptIncludeStmt>(iPos, iId == siExclude, std::move(target), std::move(member));
      return nullptr;
    }
    case siCopy: {
      ScriptCheckArgCount(iArgs, 2, 3, "Copy", iPos);
      TScriptExprPtr source = Expr(*iArgs[0]);
      const TScriptType* type = source->Type();
      // A single character is widened to a string first, so the result is a string and the kinds
      // below need no Char case.
      if (type->Kind == TScriptTypeKind::Char) {
        source = Convert(std::move(source), tString, iPos);
        type = tString;
      }
      if (type->Kind == TScriptTypeKind::OpenArray) {
        // The result cannot have an open array type, so a dynamic array type with the same element
        // type is created for it.
        TScriptType* dynamic = NewType(TScriptTypeKind::DynArray);
        dynamic->Element = type->Element;
        type = dynamic;
      }
      if (type->Kind != TScriptTypeKind::String && type->Kind != TScriptTypeKind::AnsiString &&
          type->Kind != TScriptTypeKind::DynArray)
        throw EScriptCompileError(iArgs[0]->Pos, QStringLiteral("String or dynamic array expected"));
      const bool constant = source->IsConstant();
      TScriptExprPtr index = ExprOf(*iArgs[1], tInt64);
      TScriptExprPtr count = iArgs.size() > 2 ? ExprOf(*iArgs[2], tInt64) : nullptr;
      // Folding needs every given argument to be constant; an omitted count does not prevent it.
      // Copy('hello', 2, n) with a variable n stays a run-time node.
      const bool allConstant = constant && index->IsConstant() && (!count || count->IsConstant());
      TScriptExprPtr result = std::make_unique<TScriptCopyExpr>(type, iPos, std::move(source),
                                                                std::move(index), std::move(count));
      return allConstant ? Fold(std::move(result)) : std::move(result);
    }
    case siDelete: {
      statementOnly("Delete");
      ScriptCheckArgCount(iArgs, 3, 3, "Delete", iPos);
      // Delete and Insert share TScriptStringEditStmt, told apart by its flag: false removes, true
      // inserts. Only strings are accepted, not arrays.
      TScriptExprPtr target = Designator(*iArgs[0]);
      if (target->Type()->Kind != TScriptTypeKind::String &&
          target->Type()->Kind != TScriptTypeKind::AnsiString)
        throw EScriptCompileError(iArgs[0]->Pos, QStringLiteral("String variable expected"));
      *oStatement = std::make_unique<TScriptStringEditStmt>(
          iPos, false, std::move(target), ExprOf(*iArgs[1], tInt64), ExprOf(*iArgs[2], tInt64));
      return nullptr;
    }
    case siInsert: {
      statementOnly("Insert");
      ScriptCheckArgCount(iArgs, 3, 3, "Insert", iPos);
      // The script order is source, target, index. The target is compiled first because the source
      // has to be converted to the target's string type.
      TScriptExprPtr target = Designator(*iArgs[1]);
      const TScriptType* type = target->Type();
      if (type->Kind != TScriptTypeKind::String && type->Kind != TScriptTypeKind::AnsiString)
        throw EScriptCompileError(iArgs[1]->Pos, QStringLiteral("String variable expected"));
      TScriptExprPtr source = ExprOf(*iArgs[0], type);
      *oStatement = std::make_unique<TScriptStringEditStmt>(iPos, true, std::move(target),
                                                            ExprOf(*iArgs[2], tInt64), std::move(source));
      return nullptr;
    }
    case siSizeOf: {
      ScriptCheckArgCount(iArgs, 1, 1, "SizeOf", iPos);
      TResolved resolved = Resolve(*iArgs[0]);
      // Only the type matters. A value argument is compiled to find its type and then discarded,
      // so a function call inside SizeOf is never executed.
      const TScriptType* type = resolved.Kind == TResolved::rkType
                                    ? resolved.Type
                                    : ValueOf(std::move(resolved), iPos, nullptr)->Type();
      return Constant(tInteger, iPos, TScriptValue::Int(ScriptSizeOf(type)));
    }
    case siAbs: {
      ScriptCheckArgCount(iArgs, 1, 1, "Abs", iPos);
      TScriptExprPtr value = Expr(*iArgs[0]);
      // A Variant's content is unknown during compilation, so it is treated as a Double, and the
      // result is a Double even if it holds a whole number.
      if (value->Type()->Kind == TScriptTypeKind::Variant) value = Convert(std::move(value), tDouble, iPos);
      if (!value->Type()->IsNumeric())
        throw EScriptCompileError(iArgs[0]->Pos, QStringLiteral("Number expected"));
      const bool constant = value->IsConstant();
      // The result takes the widest type of its family: Double for any float, a 64-bit integer for
      // any integer.
      const TScriptType* type = value->Type()->Kind == TScriptTypeKind::Float ? tDouble : tInt64;
      TScriptExprPtr result = std::make_unique<TScriptAbsExpr>(type, std::move(value));
      return constant ? Fold(std::move(result)) : std::move(result);
    }
    case siOdd: {
      ScriptCheckArgCount(iArgs, 1, 1, "Odd", iPos);
      TScriptExprPtr value = ExprOf(*iArgs[0], tInt64);
      const bool constant = value->IsConstant();
      // Builds (x and 1) <> 0. For 7 the mask gives 1, so True; for 6 it gives 0, so False.
      // Negative numbers need no special case, since -3 has its lowest bit set too.
      TScriptExprPtr bit = std::make_unique<TScriptIntBinaryExpr<TScriptArith::And>>(
          tInt64, iPos, std::move(value), Constant(tInteger, iPos, TScriptValue::Int(1)));
      TScriptExprPtr result = std::make_unique<TScriptIntCompareExpr<TScriptCompare::Ne>>(
          tBoolean, iPos, std::move(bit), Constant(tInteger, iPos, TScriptValue::Int(0)));
      return constant ? Fold(std::move(result)) : std::move(result);
    }
    case siSupports: {
      ScriptCheckArgCount(iArgs, 2, 3, "Supports", iPos);
      TScriptExprPtr object = Expr(*iArgs[0]);
      const TScriptTypeKind kind = object->Type()->Kind;
      if (kind == TScriptTypeKind::Variant) {
        // A Variant is converted to the general interface type first, so the query node receives
        // an object or an interface.
        object = Convert(std::move(object), tUnknown, iPos);
      } else if (kind != TScriptTypeKind::Interface && kind != TScriptTypeKind::Class) {
        throw EScriptCompileError(iArgs[0]->Pos, QStringLiteral("Object or interface expected"));
      }
      const TScriptInterfaceInfo* info = nullptr;
      TScriptExprPtr guid;
      // A bare identifier may name an interface type, which then supplies the interface directly.
      // Anything else, such as a constant holding a GUID, leaves info null and is compiled as a
      // GUID expression.
      if (iArgs[1]->Kind == TAstExprKind::Identifier) {
        TScriptSymbol* symbol = fScope->Find(iArgs[1]->Name);
        if (symbol && symbol->Kind == TScriptSymbol::skType) {
          if (symbol->Type->Kind != TScriptTypeKind::Interface)
            throw EScriptCompileError(iArgs[1]->Pos, QStringLiteral("Interface type expected"));
          info = symbol->Type->Interface;
        }
      }
      // Exactly one of info and guid is set when the node is built.
      if (!info) guid = ExprOf(*iArgs[1], tGuid);
      TScriptExprPtr target;
      // The third argument is optional; without it, target stays null and the call has no variable
      // to fill.
      if (iArgs.size() > 2) {
        target = Designator(*iArgs[2]);
        if (target->Type()->Kind != TScriptTypeKind::Interface)
          throw EScriptCompileError(iArgs[2]->Pos, QStringLiteral("Interface variable expected"));
      }
      return std::make_unique<TScriptQueryExpr>(tBoolean, iPos, false, std::move(object), info,
                                                std::move(guid), std::move(target));
    }
    default:
      break;
  }
  // Reached only when iId matches none of the cases above.
  throw EScriptCompileError(iPos, QStringLiteral("Unknown intrinsic"));
}
