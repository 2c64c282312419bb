/*
 * Checks the script language and its library with tables of complete little programs, each paired
 * with the exact text it must produce. Every test hands its table to RunScriptCases, which runs
 * each script through ScriptOutcome without a setup callback, so no extra unit is added. No state
 * passes from one case to the next, since the runner builds a new engine each time. A case that
 * expects an error lists the error text in place of the output.
 */
#include "ScriptTestRunner.h"

#include <gtest/gtest.h>

namespace {

struct TScriptCase {
  const char* Name;
  const char* Script;
  const char* Expected;  // printed lines joined by "|", or the error text
};

// Takes the count separately because a table passed as a pointer loses its length. A failed case
// does not stop the loop; the trace adds its name to the failure message.
void RunScriptCases(const TScriptCase* iCases, std::size_t iCount) {
  for (std::size_t i = 0; i < iCount; ++i) {
    SCOPED_TRACE(iCases[i].Name);
    // Script and expected text are both UTF-8 here, so non-ASCII results can be compared byte by
    // byte.
    EXPECT_EQ(ScriptOutcome(QString::fromUtf8(iCases[i].Script)).toStdString(),
              std::string(iCases[i].Expected));
  }
}

// Some results worked through: -7 div 2 gives -3 because division truncates toward zero; a Byte
// holding 250 plus 10 gives 260 - 256 = 4. The while loop sums 1 to 5 into 15 and leaves i at 5,
// then repeat takes it through 3 and 1 to -1, as its condition is tested after the body. In the
// for case 3 is skipped and 6 ends the loop, giving 1245 before the downward 321.
const TScriptCase kCoreCases[] = {
    {"integer arithmetic",
     "begin Print(IntToStr(7 div 2) + ' ' + IntToStr(7 mod 3) + ' ' + IntToStr(-7 div 2)); end.", "3 1 -3"},
    {"precedence", "begin Print(IntToStr(2 + 3 * 4 - (1 + 1) * 2)); end.", "10"},
    {"float division", "begin Print(FloatToStr(7 / 2)); Print(FloatToStr(1 / 3)); end.",
     "3.5|0.333333333333333"},
    {"integer wraps in its type",
     "var b: Byte; i: Integer; begin b := 250; b := b + 10; i := MaxInt; i := i + 1;"
     " Print(IntToStr(b) + ' ' + IntToStr(i)); end.",
     "4 -2147483648"},
    {"boolean logic",
     "var a, b: Boolean; begin a := True; b := not a; if a and not b then Print('yes');"
     " if a xor b then Print('xor'); end.",
     "yes|xor"},
    {"while and repeat",
     "var i, s: Integer; begin i := 0; s := 0; while i < 5 do begin Inc(i); s := s + i; end;"
     " repeat Dec(i, 2) until i < 0; Print(IntToStr(s) + ' ' + IntToStr(i)); end.",
     "15 -1"},
    {"for loops with break and continue",
     "var i: Integer; s: string; begin for i := 1 to 10 do begin if i = 3 then continue; if i > 5 then break;"
     " s := s + IntToStr(i); end; for i := 3 downto 1 do s := s + IntToStr(i); Print(s); end.",
     "1245321"},
    {"case with ranges and else",
     "var i: Integer; begin for i := 1 to 4 do case i of 1: Print('one'); 2..3: Print('few');"
     " else Print('many'); end; end.",
     "one|few|few|many"},
    {"case of strings",
     "var s: string; begin s := 'b'; case s of 'a': Print('A'); 'b', 'c': Print('BC'); end; end.", "BC"},
    {"procedures with var, out and const", R"(
procedure Swap(var a, b: Integer); var t: Integer; begin t := a; a := b; b := t; end;
procedure Make(out s: string; const prefix: string); begin s := prefix + '!'; end;
var x, y: Integer; s: string;
begin x := 1; y := 2; Swap(x, y); Make(s, 'hi'); Print(IntToStr(x) + IntToStr(y) + s); end.)",
     "21hi!"},
    {"functions, Result, Exit and recursion", R"(
function Fact(n: Integer): Int64; begin if n <= 1 then begin Result := 1; Exit; end; Result := n * Fact(n - 1); end;
function Sign(n: Integer): Integer; begin if n < 0 then Exit(-1); if n = 0 then Exit(0); Sign := 1; end;
begin Print(IntToStr(Fact(20))); Print(IntToStr(Sign(-5)) + IntToStr(Sign(0)) + IntToStr(Sign(9))); end.)",
     "2432902008176640000|-101"},
    {"routines call each other in any order", R"(
function IsEven(n: Integer): Boolean; begin if n = 0 then Result := True else Result := IsOdd(n - 1); end;
function IsOdd(n: Integer): Boolean; begin if n = 0 then Result := False else Result := IsEven(n - 1); end;
begin if IsEven(10) and IsOdd(7) then Print('ok'); end.)",
     "ok"},
    {"forward declaration", R"(
procedure B(n: Integer); forward;
procedure A(n: Integer); begin if n > 0 then B(n - 1) else Print('done'); end;
procedure B(n: Integer); begin A(n); end;
begin A(3); end.)",
     "done"},
    {"constants and typed constants",
     "const N = 3; M: Integer = N * 2; S = 'x' + 'y'; begin Print(IntToStr(M) + S); end.", "6xy"},
    {"default parameters",
     "function Add(a: Integer; b: Integer = 10): Integer; begin Result := a + b; end;"
     " begin Print(IntToStr(Add(1)) + ' ' + IntToStr(Add(1, 2))); end.",
     "11 3"},
    {"names ignore letter case", "var Value: Integer; begin VALUE := 4; print(inttostr(value)); end.", "4"},
    {"conditional compilation",
     "begin {$DEFINE A} {$IFDEF A} Print('a'); {$ELSE} Print('not a'); {$ENDIF}"
     " {$IFNDEF B} Print('no b'); {$ENDIF} end.",
     "a|no b"},
    {"comments of three kinds", "begin { one } (* two *) // three\n Print('ok'); end.", "ok"},
    {"char and ordinal routines",
     "var c: Char; begin c := 'A'; Inc(c); Print(c + Chr(Ord(c) + 1) + IntToStr(Ord('a')));"
     " Print(Succ('x') + Pred('x')); end.",
     "BC97|yw"},
};

// The routine cases fix further rules: Exit(-1) sets the result and leaves at once, assigning to
// the function's name sets it as Result does, and a routine may call one declared later even
// without a forward declaration. Fact(20) needs the multiplication done in 64 bits, as
// 2432902008176640000 is far beyond an Integer.
TEST(ScriptLanguage, CoreTypesAndStatements) {
  RunScriptCases(kCoreCases, std::size(kCoreCases));
}

// String positions start at 1 and count UTF-16 units, so the dash in the first case is at 7 of 12.
// An AnsiString counts bytes instead: 'Ä' has length 2 in UTF-8. Upper case may lengthen a text,
// as ß becomes SS. Delete(s, 6, 6) leaves 'Hello', and Insert at 6, one past the end, appends. The
// bars in the format case come from its own format string, not from several Print calls.
const TScriptCase kStringCases[] = {
    {"non-ASCII length, copy and pos count UTF-16 code units",
     "var s: string; begin s := 'Björk – Jóga'; Print(IntToStr(Length(s)) + ' ' + Copy(s, 1, 5) + ' ' + "
     "IntToStr(Pos('–', s))); end.",
     "12 Björk 7"},
    {"upper and lower case of non-ASCII",
     "begin Print(UpperCase('straße éa') + ' ' + LowerCase('ÄÖÜ')); end.", "STRASSE ÉA äöü"},
    {"indexing and changing characters",
     "var s: string; begin s := 'abc'; s[2] := 'X'; Print(s + s[3]); end.", "aXcc"},
    {"delete, insert and setlength",
     "var s: string; begin s := 'Hello World'; Delete(s, 6, 6); Insert(', you', s, 6);"
     " Print(s); SetLength(s, 3); Print(s); end.",
     "Hello, you|Hel"},
    {"trim and quoting", "begin Print('[' + Trim('  a b  ') + ']' + QuotedStr('it''s')); end.",
     "[a b]'it''s'"},
    {"string concatenation in a loop",
     "var s: string; i: Integer; begin for i := 1 to 5 do s := s + IntToStr(i); Print(s); end.", "12345"},
    {"byte strings",
     "var a: AnsiString; begin a := 'Ä'; Print(IntToStr(Length(a)) + ' ' + UTF8Decode(a)); end.", "2 Ä"},
    {"format", "begin Print(Format('%d-%s-%.2f-%5d|%-3s|%x', [42, 'x', 3.14159, 7, 'ab', 255])); end.",
     "42-x-3.14-    7|ab |FF"},
    {"string comparison",
     "begin if ('abc' < 'abd') and ('B' > 'A') and (CompareText('a', 'A') = 0) then Print('ok'); end.", "ok"},
    {"conversions",
     "begin Print(IntToStr(StrToInt(' 42 ') + StrToIntDef('x', 5)) + ' ' + FloatToStr(StrToFloat('2,5'))"
     " + ' ' + IntToHex(255, 4) + ' ' + BoolToStr(True, True)); end.",
     "47 2.5 00FF True"},
    {"float text is the same in every locale",
     "begin Print(FloatToStr(1234.5) + ' ' + FloatToStr(1E20) + ' ' + FloatToStr(0.00001)"
     " + ' ' + FormatFloat('#,##0.00', 1234567.891)); end.",
     "1234.5 1E20 1E-5 1,234,567.89"},
};

// The conversion cases accept blanks around an integer and a comma as decimal separator: ' 42 '
// plus the fallback 5 gives 47, and '2,5' prints as 2.5. Output uses a point whatever the locale.
TEST(ScriptLanguage, Strings) {
  RunScriptCases(kStringCases, std::size(kStringCases));
}

// In the set case a is Mon, Wed, Thu, Fri and b is Thu, Sat, so walking Mon to Sun through a + b
// prints 1011110. The Byte set tests 0 to 255 as the full member range. The vowel counter n and
// the string s are used without being assigned first, so these cases also rely on script variables
// starting at zero and empty.
const TScriptCase kEnumSetCases[] = {
    {"enumeration ordinals, comparison and Inc",
     "type TColor3 = (cRed, cGreen, cBlue); var c: TColor3; begin c := cRed; Inc(c); if c > cRed then"
     " Print(IntToStr(Ord(c)) + IntToStr(Ord(High(TColor3)))); end.",
     "12"},
    {"enumeration in a for loop and case",
     "type TDir = (dNorth, dEast, dSouth); var d: TDir; begin for d := dNorth to dSouth do case d of dNorth: "
     "Print('N');"
     " dEast: Print('E'); else Print('S'); end; end.",
     "N|E|S"},
    {"set constructors, in, union, difference, intersection", R"(
type TDay = (Mon, Tue, Wed, Thu, Fri, Sat, Sun); TDays = set of TDay;
var a, b: TDays; d: TDay; s: string;
begin
  a := [Mon, Wed..Fri]; b := [Thu, Sat];
  for d := Mon to Sun do if d in a + b then s := s + '1' else s := s + '0';
  Print(s);
  if (a * b = [Thu]) and (a - b = [Mon, Wed, Fri]) and ([Mon] <= a) and not (Tue in a) then Print('ok');
  Include(a, Tue); Exclude(a, Mon); if (Tue in a) and not (Mon in a) then Print('changed');
end.)",
     "1011110|ok|changed"},
    {"sets of 256 members",
     "var s: set of Byte; begin s := [0, 100..102, 255]; if (255 in s) and (101 in s) and not (99 in s)"
     " then Print('ok'); if s <> [] then Print('not empty'); end.",
     "ok|not empty"},
    {"sets of characters",
     "var c: Char; n: Integer; begin for c := 'a' to 'z' do if c in ['a', 'e', 'i', 'o', 'u'] then Inc(n);"
     " Print(IntToStr(n)); end.",
     "5"},
};

TEST(ScriptLanguage, EnumerationsAndSets) {
  RunScriptCases(kEnumSetCases, std::size(kEnumSetCases));
}

// Records and static arrays copy on assignment, dynamic arrays share. In the shared case b[0] :=
// 10 also changes a[0]; SetLength(a, 4) then gives a its own storage while b keeps 3 elements, so
// 10, 4 and 3 print as 1043. In the nested case c := o copies the inner array too, so changing
// c.L[2].V to 6 leaves 5 in o.
const TScriptCase kRecordArrayCases[] = {
    {"records are values", R"(
type TPair = record Name: string; Count: Integer; end;
var a, b: TPair;
begin a.Name := 'x'; a.Count := 1; b := a; b.Count := 2; b.Name := 'y';
  Print(a.Name + IntToStr(a.Count) + b.Name + IntToStr(b.Count)); end.)",
     "x1y2"},
    {"records passed by value and by reference", R"(
type TPair = record A, B: Integer; end;
procedure Touch(p: TPair); begin p.A := 99; end;
procedure Change(var p: TPair); begin p.B := 7; end;
function Make(a: Integer): TPair; begin Result.A := a; Result.B := a * 2; end;
var p: TPair;
begin p := Make(3); Touch(p); Change(p); Print(IntToStr(p.A) + ' ' + IntToStr(p.B)); end.)",
     "3 7"},
    {"nested records and arrays of records", R"(
type TInner = record V: Integer; end; TOuter = record I: TInner; L: array[1..3] of TInner; end;
var o, c: TOuter;
begin o.I.V := 1; o.L[2].V := 5; c := o; c.L[2].V := 6;
  Print(IntToStr(o.I.V) + IntToStr(o.L[2].V) + IntToStr(c.L[2].V)); end.)",
     "156"},
    {"static arrays with bounds",
     "var a: array[5..7] of Integer; i: Integer; begin for i := Low(a) to High(a) do a[i] := i * i;"
     " Print(IntToStr(a[6]) + ' ' + IntToStr(Length(a))); end.",
     "36 3"},
    {"two-dimensional arrays",
     "var m: array[0..2, 0..2] of Integer; i, j: Integer; begin for i := 0 to 2 do for j := 0 to 2 do"
     " m[i, j] := i * 3 + j; Print(IntToStr(m[2][1]) + IntToStr(m[1, 2])); end.",
     "75"},
    {"dynamic arrays are shared", R"(
var a, b: array of Integer; i: Integer;
begin SetLength(a, 3); for i := 0 to High(a) do a[i] := i + 1; b := a; b[0] := 10;
  SetLength(a, 4); a[3] := 4; Print(IntToStr(a[0]) + IntToStr(Length(a)) + IntToStr(Length(b))); end.)",
     "1043"},
    {"open array parameters", R"(
function Sum(const v: array of Integer): Integer; var i: Integer; begin Result := 0; for i := 0 to High(v) do Result := Result + v[i]; end;
var d: array of Integer;
begin SetLength(d, 2); d[0] := 5; d[1] := 6; Print(IntToStr(Sum([1, 2, 3])) + ' ' + IntToStr(Sum(d))); end.)",
     "6 11"},
    {"records of the library",
     "var p: TPoint; r: TRect; begin p := Point(3, 4); r := Rect(1, 2, 3, 4);"
     " Print(IntToStr(p.X + p.Y) + IntToStr(r.Bottom)); end.",
     "74"},
};

// A value parameter is a copy and a var parameter is not: Make(3) yields 3 and 6, Touch changes
// nothing for the caller, and Change sets the second field to 7. The forms m[2][1] and m[1, 2]
// address the same kind of array, here 7 and 5.
TEST(ScriptLanguage, RecordsAndArrays) {
  RunScriptCases(kRecordArrayCases, std::size(kRecordArrayCases));
}

// A variant converts to the type it is assigned to: '42' becomes the integer 42 and stays the
// string '42', so i + 1 followed by s prints 4342. An unassigned variant is empty, which differs
// from Null, whose VarType is 1. Null does not convert to an Integer; the reported position (2,8)
// is the v on the script's second line.
const TScriptCase kVariantCases[] = {
    {"variants take any value",
     "var v: Variant; begin v := 5; Print(VarToStr(v + 1)); v := 'ab'; Print(v + 'c');"
     " v := 2.5; Print(FloatToStr(v * 2)); end.",
     "6|abc|5"},
    {"variant to typed values",
     "var v: Variant; i: Integer; s: string; begin v := '42'; i := v; s := v; Print(IntToStr(i + 1) + s); "
     "end.",
     "4342"},
    {"null and unassigned",
     "var v: Variant; begin if VarIsEmpty(v) then Print('empty'); v := Null; if VarIsNull(v) then"
     " Print('null'); Print(IntToStr(VarType(v))); end.",
     "empty|null|1"},
    {"variant comparison",
     "var a, b: Variant; begin a := 3; b := 3.0; if a = b then Print('eq'); a := 'x'; if a <> 'y' then "
     "Print('ne'); end.",
     "eq|ne"},
    {"a variant that cannot be converted raises",
     "var v: Variant; i: Integer; begin v := Null;\n  i := v; end.",
     "Runtime error: (2,8) Could not convert variant of type (Null) into type (Integer)"},
};

TEST(ScriptLanguage, Variants) {
  RunScriptCases(kVariantCases, std::size(kVariantCases));
}

// Handlers are tried in order and matched by class, so a plain Exception passes the EConvertError
// handler and reaches the next. A finally block runs on Exit as well, and before the outer except
// when an error passes through. A bare raise keeps the original object: caught as Exception, it
// still arrives outside as EConvertError.
const TScriptCase kExceptionCases[] = {
    {"try except with on handlers", R"(
var i: Integer;
begin
  try i := 0; i := 10 div i; except on E: EDivByZero do Print('div: ' + E.Message); end;
  try raise Exception.Create('mine'); except on E: EConvertError do Print('no'); on E: Exception do Print(E.ClassName + ' ' + E.Message); end;
end.)",
     "div: Division by zero|Exception mine"},
    {"try finally runs on exit and on error", R"(
procedure P; begin try Exit; finally Print('finally 1'); end; end;
begin P; try try raise Exception.Create('x'); finally Print('finally 2'); end; except Print('caught'); end; end.)",
     "finally 1|finally 2|caught"},
    {"re-raise and nested handlers", R"(
begin
  try try raise EConvertError.Create('inner'); except on E: Exception do begin Print('first ' + E.ClassName); raise; end; end;
  except on E: EConvertError do Print('second ' + E.Message); end;
end.)",
     "first EConvertError|second inner"},
    {"native exceptions surface as script exceptions",
     "begin try StrToInt('abc'); except on E: EConvertError do Print(E.Message); end; end.",
     "'abc' is not a valid integer value"},
    {"exception helpers of older scripts", R"(
begin
  try RaiseException(erCustomError, 'custom'); except Print(ExceptionParam + ' ' + IntToStr(Ord(ExceptionType) - Ord(erCustomError))); end;
  try StrToInt('x'); except Print(ExceptionToString(ExceptionType, ExceptionParam)); end;
end.)",
     "custom 0|erTypeMismatch: 'x' is not a valid integer value"},
    {"an index out of bounds is a range error",
     "var a: array[1..2] of Integer; i: Integer; begin try i := 3; a[i] := 1;"
     " except on E: ERangeError do Print(E.Message); end; end.",
     "Index out of bounds (3)"},
};

TEST(ScriptLanguage, Exceptions) {
  RunScriptCases(kExceptionCases, std::size(kExceptionCases));
}

// Setting Values['k'] adds the line k=v, so sorting gives a, b, k=v: three entries, with 'B' found
// at index 1 because the search ignores case. Assigning CommaText replaces the whole list, and the
// quotes keep "y z" together as one entry. The stream size counts UTF-8 bytes: one for h and two
// for é.
const TScriptCase kClassCases[] = {
    {"string list", R"(
var l: TStringList;
begin
  l := TStringList.Create;
  try
    l.Add('b'); l.Add('a'); l.Values['k'] := 'v'; l.Sort;
    Print(IntToStr(l.Count) + ' ' + l[0] + ' ' + l.Values['k'] + ' ' + IntToStr(l.IndexOf('B')));
    l.CommaText := 'x,"y z"'; Print(l.Strings[1] + '/' + IntToStr(l.Count));
  finally l.Free; end;
end.)",
     "3 a v 1|y z/2"},
    {"string stream",
     "var s: TStringStream; begin s := TStringStream.Create('hé'); Print(IntToStr(s.Size) + ' ' + "
     "s.DataString); s.Free; end.",
     "3 hé"},
};

TEST(ScriptLanguage, LibraryClasses) {
  RunScriptCases(kClassCases, std::size(kClassCases));
}

}  // namespace

namespace {

// One day after 28 February 2024 is the 29th, as the year is a leap year; 45 minutes after 23:30
// crosses into March. IncMinute returns a new value, so DayOfWeek still sees the 29th, a Thursday,
// which is 5 counting from Sunday as 1. The decoded parts add up as 1999 + 12 + 31 = 2042.
const TScriptCase kDateCases[] = {
    {"date arithmetic and formatting",
     "var d: TDateTime; begin d := EncodeDate(2024, 2, 28) + EncodeTime(23, 30, 0, 0); d := d + 1; "
     "Print(FormatDateTime("
     "'yyyy-mm-dd hh:nn', d)); Print(FormatDateTime('yyyy-mm-dd hh:nn:ss', IncMinute(d, 45))); "
     "Print(IntToStr(DayOfWeek(d))); "
     "end.",
     "2024-02-29 23:30|2024-03-01 00:15:00|5"},
    {"decoding dates",
     "var y, m, d: Word; begin DecodeDate(EncodeDate(1999, 12, 31), y, m, d); Print(IntToStr(y + m + d)); "
     "end.",
     "2042"},
};

TEST(ScriptLanguage, Dates) {
  RunScriptCases(kDateCases, std::size(kDateCases));
}

// Writes through var parameters whose storage the callee replaces meanwhile: no crash, and what the
// variable holds afterwards is the language's answer.
const TScriptCase kStorageCases[] = {
    {"an element of a dynamic array resized during the call", R"(
var a: array of Integer;
procedure Grow(var x: Integer); begin SetLength(a, 1000); a[999] := 7; x := 5; end;
begin SetLength(a, 1); Grow(a[0]); Print(IntToStr(Length(a)) + ' ' + IntToStr(a[999])); end.)",
     "1000 7"},
    {"a field of a record replaced during the call", R"(
type TPair = record A, B: string; end;
var r, other: TPair;
procedure Replace(var x: string); begin other.A := 'new'; r := other; x := 'written'; end;
begin r.A := 'old'; Replace(r.A); Print(r.A); end.)",
     "new"},
    {"a string passed by reference twice", R"(
procedure Both(var a, b: string); begin a := a + '1'; b := b + '2'; end;
var s: string;
begin s := 'x'; Both(s, s); Print(s); end.)",
     "x12"},
};

// The first case checks only the new length and a[999], leaving open what the write through x
// reaches. In the second, assigning other to r replaces the string x was bound to, so the later
// write does not show in r.A. In the third both parameters name the same variable, and each step
// sees the one before: x, x1, x12. Copying values in and out would lose one of the digits.
TEST(ScriptLanguage, VarParametersIntoReplacedStorage) {
  RunScriptCases(kStorageCases, std::size(kStorageCases));
}

}  // namespace
