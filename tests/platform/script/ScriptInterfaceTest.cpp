/*
 * Runs small scripts against native objects and compares what they print, or the error text they
 * end in, with one fixed string per case. A table-driven test passes each script to ScriptOutcome
 * together with UseTestApi, which adds the test unit to the fresh engine. Two further tests leave
 * the table: one checks CachedDynamicCast directly in C++ against dynamic_cast, the other counts
 * live objects while a script takes and drops references.
 */
#include "ScriptTestRunner.h"
#include "TestApiTypes.h"

#include "Classes/Base/CachedDynamicCast.h"
#include "Classes/Base/TInterfacedObject.h"
#include "platform/script/TScriptDeclarations.h"
#include "scriptapi/TestApi.gen.h"

#include <gtest/gtest.h>

namespace {

// Passed as the setup callback, which the runner calls before it compiles, so the unit's types,
// functions and constants are known when the script text is parsed.
void UseTestApi(TScriptEngine& iEngine) {
  iEngine.AddUnit(ScriptUnitTestApi());
}

struct TInterfaceCase {
  const char* Name;
  const char* Script;
  // Compared exactly: printed pieces joined by "|", or the text of the compile or runtime error.
  const char* Expected;
};

// Positions in the expected errors count from 1 and point to the dot before the method: in "begin
// CreateCat('x').Filtered..." the call fills columns 7 to 20, hence (1:21). Compile errors write
// row:column, runtime errors row,column. The record case prints "bone30" because SetPair keeps its
// own copy: the script sets p.Count to 0 afterwards, yet GetPair still gives 3.
const TInterfaceCase kInterfaceCases[] = {
    {"methods of the interface and its parent", R"(
var d: IDog;
begin d := CreateDog('Rex'); d.SetName(d.GetName + '!'); Print(d.GetName + ' ' + d.Speak(2)); end.)",
     "Rex! WoofWoof"},
    {"an interface held as its parent", R"(
var a: IAnimal;
begin a := CreateCat('Tom'); Print(a.Speak(1)); end.)",
     "Meow"},
    {"queries by GUID, by type and with as", R"(
var a: IAnimal; c: ICat; d: IDog;
begin
  a := CreateCat('Tom');
  if Supports(a, ICat) and not Supports(a, IDog) then Print('cat');
  if Supports(a, '{6B1B7F0E-2B4D-4C1E-9A55-0F3C1D2E4A03}', c) then Print(c.Purr);
  if a.QueryInterface('{6B1B7F0E-2B4D-4C1E-9A55-0F3C1D2E4A02}', d) <> S_OK then Print('no dog');
  c := a as ICat; Print(c.GetName);
  if a is ICat then Print('is cat');
  try d := a as IDog; except on E: EIntfCastError do Print(E.Message); end;
end.)",
     "cat|Purr Tom|no dog|Tom|is cat|Interface not supported"},
    {"interface constants IID_", R"(
var a: IAnimal;
begin a := CreateDog('Rex'); Print(IID_IDog); if Supports(a, IID_IDog) then Print('dog'); end.)",
     "{6B1B7F0E-2B4D-4C1E-9A55-0F3C1D2E4A02}|dog"},
    {"var parameters, enumerations and sets across the glue", R"(
var d: IDog; n: Integer; k: TTestKinds;
begin d := CreateDog('Rex'); n := 5; k := d.Fetch(n, tkLarge);
  if (k = [tkLarge, tkHuge]) and (n = 15) then Print('fetched'); end.)",
     "fetched"},
    {"records by value across the glue", R"(
var d: IDog; p: TTestPair;
begin d := CreateDog('Rex'); p.Name := 'bone'; p.Count := 3; d.SetPair(p); p.Count := 0;
  Print(d.GetPair.Name + IntToStr(d.GetPair.Count) + IntToStr(p.Count)); end.)",
     "bone30"},
    {"a script procedure as a native callback", R"(
var d: IDog; s: string;
procedure Seen(iValue: Integer); begin s := s + IntToStr(iValue); end;
begin d := CreateDog('Rex'); d.Visit(3, @Seen); Print(s); end.)",
     "123"},
    {"one method on objects of alternating classes", R"(
var a, b, c, d: IAnimal; s: string;
procedure Visit(x: IAnimal); begin s := s + x.GetName + x.Speak(1); if Supports(x, IDog) then s := s + '+'; end;
begin
  a := CreateDog('Rex'); b := CreateCat('Tom'); c := CreateDog('Max'); d := CreateCat('Kit');
  Visit(a); Visit(b); Visit(c); Visit(d); Visit(d); Visit(a); Print(s);
end.)",
     "RexWoof+TomMeowMaxWoof+KitMeowKitMeowRexWoof+"},
    {"constants of the unit", "begin Print(IntToStr(TEST_LIMIT) + TEST_NAME); end.", "42test"},
    {"native exception classes", R"(
begin try FailWith('bad'); except on E: ETestFailure do Print('caught ' + E.ClassName + ' ' + E.Message); end; end.)",
     "caught ETestFailure bad"},
    {"a method after a placeholder and an uncallable slot", "begin Print(CreateCat('x').Speak(3)); end.",
     "MeowMeowMeow"},
    {"a placeholder cannot be called",
     "begin CreateCat('x').FilteredMethod_00112233445566778899AABBCCDDEEFF; end.",
     "[Error] (1:21): Method 'FilteredMethod_00112233445566778899AABBCCDDEEFF' cannot be called from "
     "scripts"},
    {"a slot without a script name cannot be called",
     "var i: Integer; begin i := CreateCat('x').GetNative(1); end.",
     "[Error] (1:42): Unknown method 'GetNative' of interface 'ICat'"},
    {"calling a method on nil", "var d: IDog; begin\n  d.Speak(1); end.",
     "Runtime error: (2,4) 'Speak' called on nil"},
};

TEST(ScriptInterfaces, GeneratedGlueCallsTheNativeObjects) {
  for (const TInterfaceCase& test : kInterfaceCases) {
    SCOPED_TRACE(test.Name);
    EXPECT_EQ(ScriptOutcome(QString::fromUtf8(test.Script), &UseTestApi).toStdString(),
              std::string(test.Expected));
  }
}

// Classes whose interface lies at different distances from their IInterface: the cast the glue
// remembers for one class must not be taken for the next.
class IScriptCastProbe : public virtual IInterface {
public:
  virtual int Probe() = 0;
};
class IScriptCastOther : public virtual IInterface {
public:
  virtual int Other() = 0;
};
class TProbeFirst final : public TInterfacedObject, public virtual IScriptCastProbe {
public:
  int Probe() override { return 1; }
};
// Lists the other interface first, to give the probe a different place in the object than in
// TProbeFirst. Probe reads a zeroed member, so it returns 2 only if called on a properly adjusted
// pointer.
class TProbeAfterOther final : public TInterfacedObject, public virtual IScriptCastOther,
                               public virtual IScriptCastProbe {
public:
  int Other() override { return 0; }
  int Probe() override { return fPadding[0] + 2; }
  int fPadding[7] = {};
};
// Has no probe interface, so its cast must give null even right after a class whose cast
// succeeded.
class TOtherOnly final : public TInterfacedObject, public virtual IScriptCastOther {
public:
  int Other() override { return 3; }
};

TEST(ScriptInterfaces, TheCastOfOneClassIsNotTakenForAnother) {
  const Ref<IInterface> objects[] = {MakeRef<TProbeFirst>(), MakeRef<TProbeAfterOther>(), MakeRef<TOtherOnly>()};
  // The sequence puts every ordered pair of the three classes next to each other, such as 0 then
  // 1, 1 then 1 and 1 then 2. The pair 0 then 0 arises only where the second pass starts, so both
  // the order and the pass count matter.
  for (int pass = 0; pass < 2; ++pass)
    for (int i : {0, 1, 1, 2, 0, 2, 2, 1, 0}) {
      SCOPED_TRACE(i);
      IInterface* object = objects[i].Get();
      IScriptCastProbe* cast = CachedDynamicCast<IScriptCastProbe>(object);
      EXPECT_EQ(cast, dynamic_cast<IScriptCastProbe*>(object));
      // Null for index 2; the other two return their index plus one.
      if (cast) {
        EXPECT_EQ(cast->Probe(), i + 1);
      }
    }
  EXPECT_EQ(CachedDynamicCast<IScriptCastProbe>(static_cast<IInterface*>(nullptr)), nullptr);
}

// With no animals alive beforehand the script prints 1|1|0|1|0: d and a share one dog, clearing d
// leaves it alive through a, clearing a releases it, and the cat held by Local's variable is gone
// once the procedure returns. Counting from the earlier value keeps the test independent of
// animals that already exist.
TEST(ScriptInterfaces, ReferencesAreCountedAndReleased) {
  const int before = LiveAnimals();
  const TScriptRunResult result = RunScriptSnippet(QStringLiteral(R"(
procedure Local; var c: ICat; begin c := CreateCat('temp'); Print(IntToStr(LiveAnimals)); end;
var d: IDog; a: IAnimal;
begin
  d := CreateDog('Rex'); a := d; Print(IntToStr(LiveAnimals));
  d := nil; Print(IntToStr(LiveAnimals));
  a := nil; Print(IntToStr(LiveAnimals));
  Local; Print(IntToStr(LiveAnimals));
end.)"),
                                                   &UseTestApi);
  ASSERT_TRUE(result.Ran) << result.Error.toStdString();
  const QString expected = QStringLiteral("%1|%1|%2|%3|%2").arg(before + 1).arg(before).arg(before + 1);
  EXPECT_EQ(result.Output, expected);
  EXPECT_EQ(LiveAnimals(), before);
}

}  // namespace
