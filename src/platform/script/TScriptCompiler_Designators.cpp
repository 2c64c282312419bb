/*
 * Turns names, member accesses, calls and index expressions into expression nodes. Resolve finds
 * out what an expression denotes without using it yet, so that a routine or type name can still be
 * called, cast, taken as a value or refused, depending on what surrounds it. ResolveMember goes
 * one dot further, ValueOf makes a value of the result, and Call checks the arguments through
 * Arguments and builds the call node. A TResolved owns the nodes in Value and Self, so it is moved
 * from step to step and is used up by the one that takes it.
 */
#include "platform/script/TScriptCompiler.h"

#include "platform/script/EScriptError.h"
#include "platform/script/ScriptCallNodes.h"
#include "platform/script/ScriptIntrinsicNodes.h"
#include "platform/script/ScriptValueNodes.h"
#include "platform/script/TScriptCompilerContext.h"

// The result points into the syntax tree and owns nothing, so the tree must outlive it. With three
// items and iFrom 1 it holds the last two; an iFrom at or past the end gives an empty list.
TAstArgs ScriptAstArgs(const std::vector<TAstExprPtr>& iItems, std::size_t iFrom) {
  TAstArgs args;
  for (std::size_t i = iFrom; i < iItems.size(); ++i) args.push_back(iItems[i].get());
  return args;
}

// The kind of storage is fixed in the node's type here, so it is decided once, when the script is
// compiled.
TScriptExprPtr TScriptCompiler::VariableExpr(const TScriptSymbol& iSymbol, const TScriptPos& iPos) {
  switch (iSymbol.Kind) {
    case TScriptSymbol::skGlobal:
      return std::make_unique<TScriptVarExpr<TScriptStorage::Global>>(iSymbol.Type, iPos, iSymbol.Slot);
    case TScriptSymbol::skLocal:
      return std::make_unique<TScriptVarExpr<TScriptStorage::Local>>(iSymbol.Type, iPos, iSymbol.Slot);
    // The slot refers to a variable of the caller, so it needs another node than a local, although
    // both are numbered in the same frame.
    case TScriptSymbol::skVarParam:
      return std::make_unique<TScriptVarExpr<TScriptStorage::Ref>>(iSymbol.Type, iPos, iSymbol.Slot);
    // Constants, types and routines have no slot to read or write.
    default:
      throw EScriptCompileError(iPos, QStringLiteral("Variable required"));
  }
}

TScriptCompiler::TResolved TScriptCompiler::Resolve(const TAstExpr& iExpr) {
  TResolved result;
  result.Pos = iExpr.Pos;
  switch (iExpr.Kind) {
    case TAstExprKind::Identifier: {
      TScriptSymbol* symbol = Lookup(iExpr.Name, iExpr.Pos);
      // Takes the spelling of the declaration, which may differ from the script's in letter case.
      result.Name = symbol->Name;
      switch (symbol->Kind) {
        case TScriptSymbol::skConst:
          // A constant has no slot; its value is put into the tree at each place of use.
          result.Value = Constant(symbol->Type, iExpr.Pos, symbol->Value);
          return result;
        case TScriptSymbol::skType:
          result.Kind = TResolved::rkType;
          result.Type = symbol->Type;
          return result;
        case TScriptSymbol::skGlobal:
        case TScriptSymbol::skLocal:
        case TScriptSymbol::skVarParam:
          // Locals and reference parameters live in a routine's frame, and at program level there
          // is none.
          if (!fRoutine && symbol->Kind != TScriptSymbol::skGlobal)
            throw EScriptCompileError(iExpr.Pos, QStringLiteral("Variable required"));
          result.Value = VariableExpr(*symbol, iExpr.Pos);
          return result;
        case TScriptSymbol::skRoutine:
          result.Kind = TResolved::rkRoutine;
          result.Routine = symbol->Routine;
          return result;
        case TScriptSymbol::skNative:
          result.Kind = TResolved::rkNative;
          result.Native = symbol->Native;
          return result;
        case TScriptSymbol::skIntrinsic:
          result.Kind = TResolved::rkIntrinsic;
          result.Intrinsic = symbol->Intrinsic;
          return result;
      }
      break;
    }
    case TAstExprKind::Field:
      // The left side is resolved but not turned into a value, because a type name is allowed
      // there, as in an enum member or a constructor call.
      return ResolveMember(Resolve(*iExpr.Left), iExpr);
    case TAstExprKind::Call: {
      TResolved callee = Resolve(*iExpr.Left);
      // A typecast is written like a call, so only the resolved left side tells "Integer(X)" from
      // "Calc(X)".
      if (callee.Kind == TResolved::rkType) {
        if (iExpr.Items.size() != 1)
          throw EScriptCompileError(iExpr.Pos, QStringLiteral("One value expected in a typecast"));
        result.Value = Cast(Expr(*iExpr.Items[0], callee.Type), callee.Type, iExpr.Pos);
        return result;
      }
      // This call stands inside an expression, so it is never compiled as a statement.
      result.Value = Call(std::move(callee), ScriptAstArgs(iExpr.Items), iExpr.Pos, false, nullptr);
      return result;
    }
    default:
      break;
  }
  // Whatever is not a name, member or call is compiled as an ordinary expression and comes back as
  // rkValue, the default kind.
  result.Value = Expr(iExpr);
  return result;
}

TScriptCompiler::TResolved TScriptCompiler::ResolveMember(TResolved iBase, const TAstExpr& iField) {
  TResolved result;
  result.Pos = iField.Pos;
  result.Name = iField.Name;
  // After a type name only two things can follow: a constructor of a class or a member of an enum.
  if (iBase.Kind == TResolved::rkType) {
    const TScriptType* type = iBase.Type;
    if (type->Kind == TScriptTypeKind::Class) {
      const TScriptClassMember* member = type->Class->FindMember(iField.Name);
      if (!member || member->Kind != TScriptClassMember::mkConstructor)
        throw EScriptCompileError(iField.Pos,
                                  QStringLiteral("Unknown constructor '%1.%2'").arg(type->Name, iField.Name));
      result.Kind = TResolved::rkClassMember;
      result.Member = member;
      // Self stays null because there is no object yet. The class that was written is remembered,
      // since FindMember may find the constructor in an ancestor.
      result.Class = type;
      return result;
    }
    if (type->Kind == TScriptTypeKind::Enum) {
      qsizetype index = -1;
      // The position in Members is the value: for (Red, Green, Blue), "green" stops the loop at 1.
      // The constant keeps the type that was written, not its Root.
      for (qsizetype i = 0; i < type->Root->Members.size() && index < 0; ++i)
        if (type->Root->Members[i].compare(iField.Name, Qt::CaseInsensitive) == 0) index = i;
      if (index < 0)
        throw EScriptCompileError(iField.Pos, QStringLiteral("Unknown identifier '%1'").arg(iField.Name));
      result.Value = Constant(type, iField.Pos, TScriptValue::Int(index));
      return result;
    }
    throw EScriptCompileError(iField.Pos, QStringLiteral("Type identifier not allowed here"));
  }
  // No type is expected here, so a function name before a dot is called without arguments and the
  // member is looked up in its result.
  TScriptExprPtr base = ValueOf(std::move(iBase), iField.Pos, nullptr);
  const TScriptType* type = base->Type();
  switch (type->Kind) {
    case TScriptTypeKind::Record: {
      const int field = type->FieldIndex(iField.Name);
      if (field < 0)
        throw EScriptCompileError(iField.Pos, QStringLiteral("Unknown field '%1'").arg(iField.Name));
      result.Value = std::make_unique<TScriptFieldExpr>(type->Fields[static_cast<std::size_t>(field)].Type,
                                                        iField.Pos, std::move(base), field);
      return result;
    }
    case TScriptTypeKind::Interface: {
      const TScriptInterfaceInfo* owner = nullptr;
      const TScriptMethodSlot* method = type->Interface->FindMethod(iField.Name, &owner);
      if (!method)
        throw EScriptCompileError(
            iField.Pos, QStringLiteral("Unknown method '%1' of interface '%2'").arg(iField.Name, type->Name));
      result.Kind = TResolved::rkInterfaceMethod;
      result.Self = std::move(base);
      result.Owner = owner;
      result.Method = method;
      // The position of the method within its owner's own list, so the third method gives 2. It
      // means something only together with Owner, which may be an ancestor of the interface that
      // was written.
      result.Slot = static_cast<int>(method - owner->Methods.data());
      result.Name = method->Name;
      return result;
    }
    case TScriptTypeKind::Class: {
      // This can also find a constructor; Call refuses it because Self is set.
      const TScriptClassMember* member = type->Class->FindMember(iField.Name);
      if (!member)
        throw EScriptCompileError(
            iField.Pos, QStringLiteral("Unknown member '%1' of class '%2'").arg(iField.Name, type->Name));
      result.Kind = TResolved::rkClassMember;
      result.Self = std::move(base);
      result.Member = member;
      result.Name = member->Name;
      return result;
    }
    default:
      throw EScriptCompileError(iField.Pos, QStringLiteral("Record, object or interface type required"));
  }
}

TScriptExprPtr TScriptCompiler::ValueOf(TResolved iResolved, const TScriptPos& iPos,
                                        const TScriptType* iExpected) {
  switch (iResolved.Kind) {
    case TResolved::rkValue:
      return std::move(iResolved.Value);
    case TResolved::rkType:
      throw EScriptCompileError(iPos, QStringLiteral("Type identifier not allowed here"));
    case TResolved::rkRoutine:
    case TResolved::rkNative:
      // Where a procedural value is wanted, the bare name stands for the routine itself; anywhere
      // else it is a call without arguments.
      if (iExpected && iExpected->Kind == TScriptTypeKind::Procedural)
        return ProcValue(iResolved, iExpected, iPos);
      return Call(std::move(iResolved), {}, iPos, false, nullptr);
    // Intrinsics, interface methods and class members are called even where a procedural value is
    // expected.
    default:
      return Call(std::move(iResolved), {}, iPos, false, nullptr);
  }
}

TScriptExprList TScriptCompiler::Arguments(const TScriptSignature& iSignature, const TAstArgs& iArgs,
                                           const QString& iName, const TScriptPos& iPos) {
  if (iArgs.size() > iSignature.Params.size())
    throw EScriptCompileError(iPos, QStringLiteral("Too many actual parameters for '%1'").arg(iName));
  if (static_cast<int>(iArgs.size()) < iSignature.RequiredCount())
    throw EScriptCompileError(iPos, QStringLiteral("Not enough actual parameters for '%1'").arg(iName));
  TScriptExprList args;
  for (std::size_t i = 0; i < iSignature.Params.size(); ++i) {
    const TScriptParam& param = iSignature.Params[i];
    // Missing trailing arguments are filled in from the defaults, so the list always has one entry
    // per parameter: with three parameters and two arguments, the third entry is a constant.
    if (i >= iArgs.size()) {
      args.push_back(Constant(param.Type, iPos, param.Default));
      continue;
    }
    const TAstExpr& ast = *iArgs[i];
    // The callee works on the caller's variable itself, so a designator is required and no
    // conversion is inserted.
    if (param.ByRef() || !param.Type) {
      TScriptExprPtr target = Designator(ast);
      // An untyped parameter accepts a variable of any type. Otherwise the types must be the same,
      // except that two interface types also match when they share one interface description.
      if (param.Type && !SameType(target->Type(), param.Type) &&
          !(target->Type()->Kind == param.Type->Kind && target->Type()->Kind == TScriptTypeKind::Interface &&
            target->Type()->Interface == param.Type->Interface))
        throw EScriptCompileError(
            ast.Pos,
            QStringLiteral("Types of actual and formal var parameters must be identical: '%1' and '%2'")
                .arg(target->Type()->DisplayName(), param.Type->DisplayName()));
      args.push_back(std::move(target));
    } else {
      // A value parameter gets a converted copy of the expression's result, so any convertible
      // type will do.
      args.push_back(ExprOf(ast, param.Type));
    }
  }
  return args;
}

// Only intrinsics look at iAsStatement and oStatement; the other kinds return an expression in
// either case.
TScriptExprPtr TScriptCompiler::Call(TResolved iCallee, const TAstArgs& iArgs, const TScriptPos& iPos,
                                     bool iAsStatement, TScriptStmtPtr* oStatement) {
  switch (iCallee.Kind) {
    case TResolved::rkRoutine: {
      const TScriptRoutine* routine = iCallee.Routine;
      TScriptExprList args = Arguments(*routine->Signature, iArgs, routine->Name, iPos);
      // A procedure has no result type; it gets tVoid so that every call node has a type.
      const TScriptType* type = routine->Signature->Result ? routine->Signature->Result : tVoid;
      return std::make_unique<TScriptCallExpr>(type, iPos, routine, std::move(args));
    }
    case TResolved::rkNative: {
      const TScriptNativeRoutine* native = iCallee.Native;
      TScriptExprList args = Arguments(*native->Signature, iArgs, native->Name, iPos);
      const TScriptType* type = native->Signature->Result ? native->Signature->Result : tVoid;
      return std::make_unique<TScriptNativeCallExpr>(type, iPos, native, std::move(args));
    }
    case TResolved::rkIntrinsic:
      return Intrinsic(iCallee.Intrinsic, iArgs, iPos, iAsStatement, oStatement);
    case TResolved::rkInterfaceMethod: {
      const TScriptMethodSlot& method = *iCallee.Method;
      if (!method.Callable)
        throw EScriptCompileError(
            iPos, QStringLiteral("Method '%1' cannot be called from scripts").arg(method.Name));
      // Handled apart from Arguments because the second argument may be a variable of any
      // interface type, which the check for identical types would refuse.
      if (iCallee.Owner->Type == tUnknown && iCallee.Slot == 0) {
        // QueryInterface(IID, out Obj): HResult
        if (iArgs.size() != 2)
          throw EScriptCompileError(iPos, QStringLiteral("QueryInterface needs a GUID and a variable"));
        TScriptExprPtr target = Designator(*iArgs[1]);
        if (target->Type()->Kind != TScriptTypeKind::Interface)
          throw EScriptCompileError(iArgs[1]->Pos, QStringLiteral("Interface variable expected"));
        return std::make_unique<TScriptQueryExpr>(FindType(QStringLiteral("HResult")), iPos, true,
                                                  std::move(iCallee.Self), nullptr, ExprOf(*iArgs[0], tGuid),
                                                  std::move(target));
      }
      TScriptExprList args = Arguments(*method.Signature, iArgs, method.Name, iPos);
      const TScriptType* type = method.Signature->Result ? method.Signature->Result : tVoid;
      // Owner and slot go together, as the slot was counted in the owner's list of methods.
      return std::make_unique<TScriptNativeCallExpr>(type, iPos, iCallee.Owner, iCallee.Slot,
                                                     method.Signature, method.Name, std::move(iCallee.Self),
                                                     std::move(args));
    }
    case TResolved::rkClassMember: {
      const TScriptClassMember& member = *iCallee.Member;
      // Self is set only when the member was reached through an object, so this refuses
      // "Obj.Create" and lets "TList.Create" pass.
      if (member.Kind == TScriptClassMember::mkConstructor && iCallee.Self)
        throw EScriptCompileError(
            iPos, QStringLiteral("Constructors are called on the class: '%1'").arg(member.Name));
      TScriptExprList args = Arguments(*member.Signature, iArgs, member.Name, iPos);
      std::shared_ptr<const TScriptSignature> signature = member.Signature;
      const TScriptType* type = signature->Result ? signature->Result : tVoid;
      std::shared_ptr<const TScriptClassInfo> classRef;
      if (member.Kind == TScriptClassMember::mkConstructor) {
        // A constructor inherited from an ancestor creates an object of the class it is called on.
        type = iCallee.Class;
        classRef = fProgram.ClassIndex.value(iCallee.Class->Class->Name.toUpper());
      }
      auto call = std::make_unique<TScriptNativeCallExpr>(type, iPos, &member.Call, signature, member.Name,
                                                          std::move(iCallee.Self), std::move(args));
      // Empty for everything but constructors.
      call->SetClass(std::move(classRef));
      return call;
    }
    case TResolved::rkValue: {
      TScriptExprPtr value = std::move(iCallee.Value);
      if (value->Type()->Kind != TScriptTypeKind::Procedural) {
        // A plain value used without arguments is simply that value; with arguments it is an
        // error.
        if (iArgs.empty()) return value;
        throw EScriptCompileError(iPos, QStringLiteral("Function or procedure expected"));
      }
      // The signature belongs to the procedural type, so the arguments are checked without knowing
      // which routine the variable will hold at run time.
      std::shared_ptr<const TScriptSignature> signature = value->Type()->Signature;
      TScriptExprList args = Arguments(*signature, iArgs, QStringLiteral("procedure value"), iPos);
      const TScriptType* type = signature->Result ? signature->Result : tVoid;
      return std::make_unique<TScriptProcCallExpr>(type, iPos, std::move(value), signature, std::move(args));
    }
    case TResolved::rkType:
      throw EScriptCompileError(iPos, QStringLiteral("Type identifier not allowed here"));
  }
  throw EScriptCompileError(iPos, QStringLiteral("Function or procedure expected"));
}

TScriptExprPtr TScriptCompiler::Index(const TAstExpr& iExpr) {
  TResolved base = Resolve(*iExpr.Left);
  // An indexed property: "List.Strings[i]", or the default property: "List[i]".
  if (base.Kind == TResolved::rkClassMember && base.Member->Kind == TScriptClassMember::mkProperty &&
      !base.Member->Signature->Params.empty())
    return Call(std::move(base), ScriptAstArgs(iExpr.Items), iExpr.Pos, false, nullptr);
  // Any other base becomes a value first, so a function without parameters is called and its
  // result is indexed.
  TScriptExprPtr value = ValueOf(std::move(base), iExpr.Pos, nullptr);
  // Each index wraps the value built so far, so "M[1, 2]" gives the same nodes as "M[1][2]": the
  // second pass sees the element type of the first.
  for (std::size_t i = 0; i < iExpr.Items.size(); ++i) {
    const TAstExpr& indexAst = *iExpr.Items[i];
    const TScriptType* type = value->Type();
    switch (type->Kind) {
      case TScriptTypeKind::StaticArray: {
        const TScriptType* indexType = type->Root;
        // The index is converted to the declared index type, so an array indexed by an enum takes
        // members of that enum.
        TScriptExprPtr index = ExprOf(indexAst, indexType->IsOrdinal() ? indexType : tInt64);
        // The low bound goes into the node because a static array need not start at 0; the dynamic
        // and open arrays below pass 0.
        value = std::make_unique<TScriptElementExpr>(type->Element, indexAst.Pos, std::move(value),
                                                     std::move(index), false, type->Low);
        break;
      }
      case TScriptTypeKind::DynArray:
      case TScriptTypeKind::OpenArray:
        value = std::make_unique<TScriptElementExpr>(type->Element, indexAst.Pos, std::move(value),
                                                     ExprOf(indexAst, tInt64), true, 0);
        break;
      case TScriptTypeKind::String:
      case TScriptTypeKind::AnsiString:
        value = std::make_unique<TScriptCharOfStringExpr>(tChar, indexAst.Pos, std::move(value),
                                                          ExprOf(indexAst, tInt64));
        break;
      case TScriptTypeKind::Class: {
        // The default property takes all the remaining indexes at once, which is why this case
        // returns. For an array of objects, "Grid[0, 1, 2]" selects the object with 0 and passes 1
        // and 2 to the property.
        const TScriptClassMember* property = type->Class->DefaultProperty();
        if (!property)
          throw EScriptCompileError(indexAst.Pos, QStringLiteral("Class has no default property"));
        TResolved member;
        member.Kind = TResolved::rkClassMember;
        member.Pos = indexAst.Pos;
        member.Self = std::move(value);
        member.Member = property;
        return Call(std::move(member), ScriptAstArgs(iExpr.Items, i), iExpr.Pos, false, nullptr);
      }
      default:
        throw EScriptCompileError(indexAst.Pos, QStringLiteral("Array type required"));
    }
  }
  return value;
}

TScriptExprPtr TScriptCompiler::Designator(const TAstExpr& iExpr) {
  TScriptExprPtr expr = Expr(iExpr);
  // A character of a string is refused here even if its node counts as a designator, so "S[1]"
  // cannot be passed to a var parameter.
  if (!expr->IsDesignator() || dynamic_cast<TScriptCharOfStringExpr*>(expr.get()))
    throw EScriptCompileError(iExpr.Pos, QStringLiteral("Variable required"));
  return expr;
}
