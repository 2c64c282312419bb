/*
 * Checks how native code declares types, constants, functions and interfaces to the script engine
 * by giving their script text. A small registration unit forwards its declaration step to a lambda
 * of the test, and the engine calls it when it needs the declarations. Scripts then use the
 * declared names, and the tests compare their output, the results returned by the declaring calls
 * and the messages left in the engine. Order matters within a lambda, because a declaration can
 * build on names introduced before it.
 */
#include "ScriptTestRunner.h"

#include "Classes/Base/TInterfacedObject.h"
#include "platform/script/ScriptMarshal.h"
#include "platform/script/TScriptDeclarations.h"

#include <gtest/gtest.h>

namespace {

// Inherits IInterface virtually, so an implementer whose other bases also inherit it virtually has
// a single IInterface part.
class IScriptCounter : public virtual IInterface {
public:
  virtual int Next() = 0;
};

// Counts its calls, so a test can tell from the printed numbers and from Value() whether the
// script reached this very object.
class TScriptCounter final : public TInterfacedObject, public IScriptCounter {
public:
  int Next() override { return ++fValue; }
  int Value() const { return fValue; }

private:
  int fValue = 0;
};

// A registration unit whose declaration half is a function of the test.
class TScriptTestUnit final : public TScriptUnit {
public:
  // The function is kept for as long as the unit lives. Whatever a test's lambda captures by
  // reference must still exist when the engine calls Declare.
  explicit TScriptTestUnit(std::function<void(TScriptDeclarations&)> iDeclare)
      : fDeclare(std::move(iDeclare)) {}
  QString Name() const override { return QStringLiteral("Test"); }
  void Declare(TScriptDeclarations& iDeclarations) const override { fDeclare(iDeclarations); }

private:
  std::function<void(TScriptDeclarations&)> fDeclare;
};

// Hands the unit over as a shared pointer, so the test need not keep it alive itself.
void AddTestUnit(TScriptEngine& iEngine, std::function<void(TScriptDeclarations&)> iDeclare) {
  iEngine.AddUnit(std::make_shared<TScriptTestUnit>(std::move(iDeclare)));
}

TEST(ScriptDeclarations, TypesConstantsAndFunctionsByText) {
  // Collects the results of all declarations. Each one is joined with &&, so after the first
  // refusal the following ones are skipped and the flag stays false.
  bool accepted = true;
  auto declare = [&accepted](TScriptDeclarations& iDeclarations) {
    accepted = accepted && iDeclarations.AddType(QStringLiteral("TSeconds"), QStringLiteral("double"));
    accepted =
        accepted && iDeclarations.AddType(QStringLiteral("TMode"), QStringLiteral("(mdOff, mdOn, mdAuto)"));
    // Needs TMode from the step before; TSpan below likewise builds on TSeconds.
    accepted = accepted && iDeclarations.AddType(QStringLiteral("TModes"), QStringLiteral("set of TMode"));
    accepted = accepted && iDeclarations.AddType(QStringLiteral("TNames"), QStringLiteral("array of string"));
    accepted = accepted && iDeclarations.AddType(QStringLiteral("TSpan"),
                                                 QStringLiteral("record Start, Stop: TSeconds; end"));
    accepted = accepted &&
               iDeclarations.AddType(QStringLiteral("TNotify"), QStringLiteral("procedure(iValue: Integer)"));
    accepted = accepted && iDeclarations.AddConstant(QStringLiteral("LIMIT"), QStringLiteral("LongInt"),
                                                     TScriptValue::Int(-5));
    // LongWord is unsigned, so the script has to print 4294967295 for this value and not -1.
    accepted = accepted && iDeclarations.AddConstant(QStringLiteral("MASK"), QStringLiteral("LongWord"),
                                                     TScriptValue::Int(0xFFFFFFFF));
    accepted = accepted && iDeclarations.AddConstant(QStringLiteral("GREETING"), QStringLiteral("String"),
                                                     TScriptValue::String(QStringLiteral("hi")));
    // The unary plus turns the lambda into a plain function pointer, from which ScriptFunction can
    // deduce the parameter and result types. Length2('abc') gives 2 * 3 = 6.
    accepted = accepted &&
               iDeclarations.AddFunction(QStringLiteral("function Length2(const s: string): Integer;"),
                                         ScriptFunction(+[](const QString& s) { return 2 * int(s.size()); }));
  };
  EXPECT_EQ(ScriptOutcome(QStringLiteral(R"(
var m: TModes; n: TNames; s: TSpan;
begin
  m := [mdOn, mdAuto]; SetLength(n, 2); n[1] := GREETING; s.Stop := 1.5;
  if mdAuto in m then Print(n[1] + ' ' + IntToStr(LIMIT) + ' ' + IntToStr(MASK) + ' ' + FloatToStr(s.Stop) + ' ' +
                            IntToStr(Length2('abc')));
end.)"),
                          [&](TScriptEngine& iEngine) { AddTestUnit(iEngine, declare); })
                .toStdString(),
            "hi -5 4294967295 1.5 6");
  // Checked after the script has run, since the declarations are made on the way there and not
  // when the lambda is defined.
  EXPECT_TRUE(accepted);
}

TEST(ScriptDeclarations, RefusedDeclarationsLeaveWarnings) {
  TScriptEngine engine;
  // Holds one entry per declaring call in order. The exact comparison below also shows that the
  // unit was asked to declare just once.
  std::vector<bool> results;
  AddTestUnit(engine, [&results](TScriptDeclarations& iDeclarations) {
    results.push_back(
        iDeclarations.AddFunction(QStringLiteral("procedure Twice;"), [](TScriptNativeCall&) {}));
    // The same name a second time is refused and the first declaration stays in force, so the
    // script's call of Twice still compiles.
    results.push_back(
        iDeclarations.AddFunction(QStringLiteral("procedure Twice;"), [](TScriptNativeCall&) {}));
    results.push_back(
        iDeclarations.AddFunction(QStringLiteral("procedure Broken(;"), [](TScriptNativeCall&) {}));
    results.push_back(iDeclarations.AddType(QStringLiteral("TBad"), QStringLiteral("set of TNothing")));
    results.push_back(
        iDeclarations.AddConstant(QStringLiteral("X"), QStringLiteral("TNothing"), TScriptValue::Int(1)));
  });
  engine.SetText(QStringLiteral("begin Twice; end."));
  // Refused declarations do not fail the compilation; they only add warnings.
  EXPECT_TRUE(engine.Compile());
  EXPECT_EQ(results, (std::vector<bool>{true, false, false, false, false}));
  // Four of the five declarations are refused, with one message for each, so the first message
  // belongs to the second Twice.
  ASSERT_EQ(engine.Messages().size(), 4);
  for (const TScriptMessage& message : engine.Messages()) EXPECT_EQ(message.Kind, TScriptMessage::mkWarning);
  EXPECT_TRUE(
      engine.Messages()[0].Text.startsWith(QStringLiteral("Declaration not accepted: procedure Twice;")));
}

TEST(ScriptDeclarations, MethodsOfANativeObjectGetItAsSelf) {
  // The test keeps its own reference, so the counter can still be read after the script has ended.
  auto counter = MakeRef<TScriptCounter>();
  EXPECT_EQ(
      ScriptOutcome(QStringLiteral("begin Print(IntToStr(Tick) + IntToStr(Tick) + IntToStr(Tick)); end."),
                    [&](TScriptEngine& iEngine) {
                      AddTestUnit(iEngine, [&](TScriptDeclarations& iDeclarations) {
                        // The object is given along with the declaration and comes back as Self in
                        // each call. The script writes Tick as a plain function and names no
                        // object.
                        iDeclarations.AddMethod(
                            Ref<IInterface>(counter.Get()), QStringLiteral("function Tick: Integer;"),
                            [](TScriptNativeCall& iCall) {
                              // Self arrives as the general interface, so the callback has to cast
                              // it to the one that has Next. Three calls return 1, 2 and 3,
                              // printed as "123".
                              iCall.Result().SetInt(dynamic_cast<IScriptCounter*>(iCall.Self())->Next());
                            });
                      });
                    }),
      QStringLiteral("123"))
      << "";
  EXPECT_EQ(counter->Value(), 3);
}

TEST(ScriptDeclarations, InterfacesInAdvanceAndInFull) {
  auto declare = [](TScriptDeclarations& iDeclarations) {
    // Declared in advance, named by a function, then registered in full with its real parent.
    iDeclarations.AddInterface(QStringLiteral("IChild"), QStringLiteral("IUnknown"),
                               "{0A000000-0000-4000-8000-000000000002}"_guid, true);
    // The callback sets no result, so the script gets nil. The scripts below rely on that.
    iDeclarations.AddFunction(QStringLiteral("function MakeChild: IChild;"), [](TScriptNativeCall&) {});
    // The returned pointer identifies the interface when its methods are added.
    TScriptInterfaceInfo* parent = iDeclarations.AddInterface(
        QStringLiteral("IParent"), QStringLiteral("IUnknown"), "{0A000000-0000-4000-8000-000000000001}"_guid);
    iDeclarations.AddInterfaceMethod(parent, QStringLiteral("function Count: Integer;"));
    iDeclarations.AddInterfaceIdConstants();
    // Uses the same name and id as the declaration in advance, so MakeChild's result type gains
    // the parent and the methods added from here on.
    TScriptInterfaceInfo* child = iDeclarations.AddInterface(
        QStringLiteral("IChild"), QStringLiteral("IParent"), "{0A000000-0000-4000-8000-000000000002}"_guid);
    // A method whose parameter type is not declared does not become part of the interface: a
    // script that calls it is told that the method is unknown.
    iDeclarations.AddInterfaceMethod(child, QStringLiteral("function Load(iFrom: TNotDeclared): Integer;"));
    // A placeholder keeps the name known but not callable, so the script gets a different message
    // than for Load.
    iDeclarations.AddInterfaceMethod(child, QStringLiteral("procedure FilteredMethod_01; placeholder;"));
    iDeclarations.AddInterfaceMethod(child, QStringLiteral("function Name: string;"));
    iDeclarations.AddInterface(QStringLiteral("ILate"), QStringLiteral("IUnknown"),
                               "{0A000000-0000-4000-8000-000000000003}"_guid);
  };
  auto withUnit = [&](TScriptEngine& iEngine) { AddTestUnit(iEngine, declare); };
  // The parent's methods are reached through the child; constants exist for the interfaces known
  // when they were declared (the runner declares them once more at the end: ILate gets one then).
  EXPECT_EQ(
      ScriptOutcome(QStringLiteral("var c: IChild; n: Integer; begin c := MakeChild; if c = nil then "
                                   "Print(IID_IChild + ' ' + IID_ILate); if False then n := c.Count; end."),
                    withUnit),
      QStringLiteral("{0A000000-0000-4000-8000-000000000002} {0A000000-0000-4000-8000-000000000003}"));
  EXPECT_EQ(ScriptOutcome(QStringLiteral("var c: IChild; begin c.Load(nil); end."), withUnit),
            QStringLiteral("[Error] (1:23): Unknown method 'Load' of interface 'IChild'"));
  EXPECT_EQ(ScriptOutcome(QStringLiteral("var c: IChild; begin c.FilteredMethod_01; end."), withUnit),
            QStringLiteral("[Error] (1:23): Method 'FilteredMethod_01' cannot be called from scripts"));
  // Name is an ordinary method, so this script compiles and fails only when it runs. Column 39 is
  // the dot after c, just as column 23 is in the two compile errors above.
  EXPECT_EQ(ScriptOutcome(QStringLiteral("var c: IChild; s: string; begin s := c.Name; end."), withUnit),
            QStringLiteral("Runtime error: (1,39) 'Name' called on nil"));
}

}  // namespace
