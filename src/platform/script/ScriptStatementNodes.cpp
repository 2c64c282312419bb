/*
 * Runs the statements that assign, loop, branch and handle exceptions. Exec reports through
 * TScriptFlow how a statement ended: a loop consumes Break, while Exit is handed up through it to
 * the caller. Script exceptions travel as C++ exceptions instead, carrying a
 * TScriptExceptionObject. The statements share iExec, whose Frame holds the locals and whose
 * Handling holds the exception that a bare "raise" throws again.
 */
#include "platform/script/ScriptStatementNodes.h"

#include "platform/script/ScriptOperatorNodes.h"

#include "platform/script/TScriptClassInfo.h"
#include "platform/script/TScriptLimits.h"
#include "platform/script/TScriptObject.h"

namespace {

// Sets the exception being handled for the time of a handler and restores the outer one.
class TScriptHandlingScope {
public:
  // Moves the outer exception into fSaved before Handling is overwritten, so nested handlers stack
  // up and each scope puts back what it found.
  TScriptHandlingScope(TScriptExec& iExec, Ref<TScriptExceptionObject> iObject)
      : fExec(iExec), fSaved(std::move(iExec.Handling)) {
    fExec.Handling = std::move(iObject);
  }
  // Also runs when the handler itself raises or leaves by Break or Exit.
  ~TScriptHandlingScope() { fExec.Handling = std::move(fSaved); }
  TScriptHandlingScope(const TScriptHandlingScope&) = delete;
  TScriptHandlingScope& operator=(const TScriptHandlingScope&) = delete;

private:
  TScriptExec& fExec;
  Ref<TScriptExceptionObject> fSaved;
};

}  // namespace

TScriptFlow TScriptAssignStmt::Exec(TScriptExec& iExec) {
  TScriptBox* keep = nullptr;
  switch (fKind) {
    case TScriptAssignKind::Int: {
      // Integer nodes compute in 64 bits, so the value is narrowed to the target's type here.
      const std::int64_t value = ScriptWrapInt(fTargetType, fValue->EvalInt(iExec));
      fTarget->Address(iExec, &keep)->SetInt(value);
      break;
    }
    case TScriptAssignKind::Float: {
      const double value = fValue->EvalFloat(iExec);
      // The detour through float rounds to single precision although the slot takes a double: 0.1
      // is stored as about 0.100000001.
      fTarget->Address(iExec, &keep)->SetFloat(fTargetType->SingleFloat ? static_cast<float>(value) : value);
      break;
    }
    case TScriptAssignKind::Bool: {
      const bool value = fValue->EvalBool(iExec);
      fTarget->Address(iExec, &keep)->SetBool(value);
      break;
    }
    case TScriptAssignKind::Char: {
      // Keeps the low 16 bits: 65601 becomes 65, the letter A.
      const auto value = static_cast<char16_t>(fValue->EvalInt(iExec));
      fTarget->Address(iExec, &keep)->SetChar(value);
      break;
    }
    case TScriptAssignKind::Value: {
      // Built in a temporary, so if the evaluation raises, the target keeps its old value.
      TScriptValue value;
      fValue->Eval(iExec, value);
      *fTarget->Address(iExec, &keep) = std::move(value);
      break;
    }
  }
  return TScriptFlow::Normal;
}

TScriptFlow TScriptAppendStmt::Exec(TScriptExec& iExec) {
  // The text is complete before the target is touched, so "s := s + s" does not read a string that
  // is growing.
  TScriptValue value;
  fValue->Eval(iExec, value);
  TScriptBox* keep = nullptr;
  ScriptAppendText(iExec, fPos, *fTarget->Address(iExec, &keep), value);
  return TScriptFlow::Normal;
}

TScriptFlow TScriptAssignCharStmt::Exec(TScriptExec& iExec) {
  const std::int64_t value = fValue->EvalInt(iExec);
  const std::int64_t index = fIndex->EvalInt(iExec);
  TScriptBox* keep = nullptr;
  TScriptValue* target = fString->Address(iExec, &keep);
  if (target->Kind() == TScriptValue::vkBytes) {
    QByteArray& bytes = target->AsBytes();
    // Script indexes start at 1, so s[1] is byte 0, and an empty string has no valid index. Raise
    // must not return, or the write below would be out of bounds.
    if (index < 1 || index > bytes.size())
      iExec.Raise(fPos, QStringLiteral("Index out of bounds (%1)").arg(index), "ERangeError");
    bytes[static_cast<qsizetype>(index - 1)] = static_cast<char>(value);
  } else {
    QString& text = target->AsString();
    if (index < 1 || index > text.size())
      iExec.Raise(fPos, QStringLiteral("Index out of bounds (%1)").arg(index), "ERangeError");
    text[static_cast<qsizetype>(index - 1)] = QChar(static_cast<char16_t>(value));
  }
  return TScriptFlow::Normal;
}

TScriptFlow TScriptIncStmt::Exec(TScriptExec& iExec) {
  const std::int64_t delta = fDelta ? fDelta->EvalInt(iExec) : 1;
  TScriptBox* keep = nullptr;
  TScriptValue* target = fTarget->Address(iExec, &keep);
  // Unsigned arithmetic wraps instead of overflowing and still suits a negative delta: 5 plus -3
  // is 2.
  const auto current = static_cast<std::uint64_t>(target->AsInt());
  const auto change = static_cast<std::uint64_t>(delta);
  auto value = static_cast<std::int64_t>(fDecrement ? current - change : current + change);
  if (fType->Kind == TScriptTypeKind::Integer) value = ScriptWrapInt(fType, value);
  // Wraps at 16 bits, so Inc of character 65535 gives 0.
  if (fType->Kind == TScriptTypeKind::Char) value = static_cast<char16_t>(value);
  target->AsInt() = value;
  return TScriptFlow::Normal;
}

TScriptFlow TScriptWhileStmt::Exec(TScriptExec& iExec) {
  if (fRepeat) {
    do {
      // Polled in each round, so that even an endless loop with an empty body can be stopped.
      iExec.PollStop(fPos);
      const TScriptFlow flow = fBody ? fBody->Exec(iExec) : TScriptFlow::Normal;
      // Break skips the condition; a flow other than Break and Exit goes on to it.
      if (flow == TScriptFlow::Break) break;
      if (flow == TScriptFlow::Exit) return flow;
    } while (!fCondition->EvalBool(iExec));
    return TScriptFlow::Normal;
  }
  while (fCondition->EvalBool(iExec)) {
    iExec.PollStop(fPos);
    const TScriptFlow flow = fBody ? fBody->Exec(iExec) : TScriptFlow::Normal;
    if (flow == TScriptFlow::Break) break;
    if (flow == TScriptFlow::Exit) return flow;
  }
  return TScriptFlow::Normal;
}

TScriptFlow TScriptForStmt::Exec(TScriptExec& iExec) {
  // Both bounds are evaluated once, so the body cannot move them. An empty range leaves the
  // control variable untouched.
  const std::int64_t from = fFrom->EvalInt(iExec);
  const std::int64_t to = fTo->EvalInt(iExec);
  if (fDownTo ? from < to : from > to) return TScriptFlow::Normal;
  for (std::int64_t value = from;; fDownTo ? --value : ++value) {
    iExec.PollStop(fPos);
    TScriptBox* keep = nullptr;
    // The count lives in value and is written out afresh each round, so assignments to the
    // variable in the body do not change the number of rounds.
    fVariable->Address(iExec, &keep)->AsInt() = value;
    const TScriptFlow flow = fBody ? fBody->Exec(iExec) : TScriptFlow::Normal;
    if (flow == TScriptFlow::Break) break;
    if (flow == TScriptFlow::Exit) return flow;
    // Tested before the step, because stepping past a bound at the end of the Int64 range would
    // overflow. From 1 to 3 the body runs with 1, 2 and 3.
    if (value == to) break;
  }
  return TScriptFlow::Normal;
}

TScriptFlow TScriptCaseStmt::Exec(TScriptExec& iExec) {
  if (fIsString) {
    TScriptValue selector;
    fSelector->Eval(iExec, selector);
    for (const TBranch& branch : fBranches)
      for (const QString& text : branch.Texts)
        if (text == selector.AsString()) return branch.Body ? branch.Body->Exec(iExec) : TScriptFlow::Normal;
  } else {
    // The first branch with a matching range wins, and both ends count: 1..5 takes 1 and 5.
    const std::int64_t selector = fSelector->EvalInt(iExec);
    for (const TBranch& branch : fBranches)
      for (const auto& [low, high] : branch.Ranges)
        if (selector >= low && selector <= high)
          return branch.Body ? branch.Body->Exec(iExec) : TScriptFlow::Normal;
  }
  return fElse ? fElse->Exec(iExec) : TScriptFlow::Normal;
}

TScriptFlow TScriptTryFinallyStmt::Exec(TScriptExec& iExec) {
  TScriptFlow flow = TScriptFlow::Normal;
  try {
    flow = fBody->Exec(iExec);
  } catch (...) {
    // The flow of the finally part is dropped here and the exception goes on; if that part raises,
    // its exception replaces the first.
    fFinally->Exec(iExec);
    throw;
  }
  // Outside the try block, so a raise in the finally part does not run it twice. A Break or Exit
  // from the body waits in flow and yields to one from the finally part.
  const TScriptFlow finallyFlow = fFinally->Exec(iExec);
  return finallyFlow != TScriptFlow::Normal ? finallyFlow : flow;
}

TScriptFlow TScriptTryExceptStmt::Exec(TScriptExec& iExec) {
  Ref<TScriptExceptionObject> caught;
  try {
    return fBody->Exec(iExec);
  } catch (const EScriptRaise& error) {
    caught = error.Object();
  } catch (const std::exception& error) {
    caught = iExec.WrapNative(error, std::current_exception());
    // A native exception gets the position of the try statement.
    caught->Pos = fPos;
    caught->HasPos = true;
  }
  // A script that is asked to stop cannot handle that away.
  if (iExec.StopRequested()) throw EScriptRaise(caught);
  // Opened after the stop check and held while the handler runs, so a bare "raise" in it finds
  // this exception.
  TScriptHandlingScope scope(iExec, caught);
  if (fHandlers.empty()) return fElse ? fElse->Exec(iExec) : TScriptFlow::Normal;
  for (const THandler& handler : fHandlers) {
    // Handlers are tried in order, so one for a base class hides a later one for a derived class.
    if (!caught->ClassInfo().InheritsFrom(handler.Class.get())) continue;
    if (handler.Slot >= 0) iExec.Frame[handler.Slot].SetInterface(caught.Get());
    return handler.Body ? handler.Body->Exec(iExec) : TScriptFlow::Normal;
  }
  if (fElse) return fElse->Exec(iExec);
  // Throws the same object again, so an outer handler sees its original class and position.
  throw EScriptRaise(caught);
}

TScriptFlow TScriptRaiseStmt::Exec(TScriptExec& iExec) {
  if (!fObject) {
    if (!iExec.Handling)
      iExec.Raise(fPos, QStringLiteral("Re-raising an exception only works in an except block"));
    throw EScriptRaise(iExec.Handling);
  }
  TScriptValue value;
  fObject->Eval(iExec, value);
  auto* object = dynamic_cast<TScriptExceptionObject*>(value.AsInterface());
  // A nil object fails the cast too and ends here.
  if (!object) iExec.Raise(fPos, QStringLiteral("Raised object is not an exception"), "EInvalidCast");
  // Only the first raise sets the position, so raising a caught object again keeps the original
  // place.
  if (!object->HasPos) {
    object->Pos = fPos;
    object->HasPos = true;
  }
  // The new Ref takes hold of the object before unwinding destroys value.
  throw EScriptRaise(Ref<TScriptExceptionObject>(object));
}
