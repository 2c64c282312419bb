/*
 * Runs small scripts inside a playout instance and compares what comes back with expected text,
 * covering the JSON, XML, SQL, string list and interface list functions a script can call. The
 * snippet tables share one parameterized test, which runs a whole script and compares its system
 * log lines, joined with "|". The two tests at the end work the other way round: they compile a
 * script with an empty main block, fetch a function by name and call it from C++, so interface
 * pointers and strings cross between the two sides.
 */
#include "TScriptingPlayoutTest.h"

#include "modules/Scripting/TTrevalonScript.h"

#include "Classes/Config/IConfigObjectList.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Lists/IInterfaceList.h"
#include "Classes/SQL/ISQLConnection.h"
#include "Playlist/TDummyPlaylistItem.h"

#include <gtest/gtest.h>

// A script body (declarations and a main block that writes lines to the system log) and the lines.
struct TDataScriptSnippet {
  // Shown by PrintTo when googletest describes the parameter, so it should tell the snippets of
  // one table apart.
  const char* Name;
  const char* Script;
  const char* Output;  // the lines joined with "|"
};

// Googletest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of TDataScriptSnippet, outside the unnamed one below. Without it a failure would show the struct
// as raw bytes.
inline void PrintTo(const TDataScriptSnippet& iSnippet, std::ostream* oStream) {
  *oStream << iSnippet.Name;
}

namespace {

// Kept free of parameters so that the TEST_F cases below can use it directly, while the snippet
// tables add their parameter in a derived class.
class DataScriptApi : public TScriptingPlayoutTest {
protected:
  void SetUp() override {
    // The base set-up goes first, then Initialize, so each test body starts with both done and can
    // hand fPlayout to a script.
    TScriptingPlayoutTest::SetUp();
    Initialize();
  }

  // Runs the text and returns what it wrote to the system log, joined with "|".
  std::string Run(const QString& iText) { return RunScriptLines(iText); }
};

// Uses WithParamInterface and not TestWithParam because the fixture already brings in the
// googletest base class, which must not be inherited twice.
class DataScriptSnippets : public DataScriptApi, public testing::WithParamInterface<TDataScriptSnippet> {};

// One body serves the tables below, so a new case needs only a new entry. In RowsWrittenAndRead,
// for example, the script stores I / 4 for I = 1 and 2, logs the column name and count first and
// then one line per row, which joins to "name 3|1 row 1 0.25|2 row 2 0.5".
TEST_P(DataScriptSnippets, GiveTheirLines) {
  // Run returns a std::string, so this compares the characters with the expected literal and not
  // two pointers.
  EXPECT_EQ(Run(QString::fromUtf8(GetParam().Script)), GetParam().Output);
}

// The JSON value tree.
INSTANTIATE_TEST_SUITE_P(
    ValueTree, DataScriptSnippets,
    testing::Values(
        TDataScriptSnippet{"AnArrayOfTwoNumbers", R"(
var V: IPersistentStorage; E: IPersistentArrayEnumerator;
begin
  V := JSONToPersistentStorage('[1, 2.5]');
  SystemLog(IntToStr(Ord(V.GetType)) + ' ' + IntToStr(V.AsArray.GetCount));
  E := V.AsArray.GetEnumerator;
  while E.MoveNext do
    SystemLog(IntToStr(Ord(E.GetCurrent.GetType)) + ' ' + FloatToStr(E.GetCurrent.AsNumber.GetValue));
  if Supports(V.AsArray.GetItem(0), IPersistentNumber) then SystemLog('number');
end.)",
                           "5 2|1 1|1 2.5|number"},
        TDataScriptSnippet{"NotJSON", R"(
begin
  try
    JSONToPersistentStorage('{"open": ');
  except
    on E: Exception do SystemLog(E.Message);
  end;
end.)",
                           "Not a valid JSON object"},
        TDataScriptSnippet{"FindStringOfMissingNamesAndNumbers", R"(
var O: IPersistentObject;
begin
  O := CreatePersistentObject.SetNumber('n', 2.5).SetString('s', 'text');
  SystemLog(O.FindString('n', '-') + '/' + O.FindString('s', '-') + '/' + O.FindString('missing', 'default'));
  SystemLog(O.AsJSon(False, False));
end.)",
                           "2.5/text/default|{\"n\":2.5,\"s\":\"text\"}"},
        TDataScriptSnippet{"NamesIntoAStringList", R"(
var L: TStringList;
begin
  L := TStringList.Create;
  CreatePersistentObject.SetBoolean('b', True).SetNull('a').GetNames(L);
  SystemLog(L.CommaText);
  L.Free;
end.)",
                           "a,b"}));

// XML documents.
INSTANTIATE_TEST_SUITE_P(
    XML, DataScriptSnippets,
    testing::Values(
        TDataScriptSnippet{"WalkedWithTheEnumerator", R"(
var D: ISXMLDocument; E: ISXMLNodeListEnumerator; L: TStringList;
begin
  D := CreateXMLDocFromXML('<show><item id="1">Song</item><item id="2" kind="jingle">ID</item></show>');
  E := D.GetDocumentElement.SelectNodes('item').GetEnumerator;
  while E.MoveNext do SystemLog(E.GetCurrent.GetAttribute('id') + '=' + E.GetCurrent.GetNodeText);
  L := TStringList.Create;
  D.GetDocumentElement.GetChildNodes.GetItem(1).GetAttributes(L);
  SystemLog(L.CommaText);
  L.Free;
end.)",
                           "1=Song|2=ID|id=2,kind=jingle"},
        TDataScriptSnippet{"BuiltAndSavedAndLoaded", R"(
var D: ISXMLDocument;
begin
  D := CreateXMLDoc;
  D.SetDocumentElement(D.CreateElement('log'));
  D.GetDocumentElement.AddChild('entry', 'on air').SetAttribute('n', '1');
  D.SaveToFile('$DIR/log.xml', False);
  SystemLog(CreateXMLDocFromFile('$DIR/log.xml').GetDocumentElement.GetChildNodeText('entry', '-'));
end.)",
                           "on air"},
        TDataScriptSnippet{"NotXML", R"(
begin
  try
    CreateXMLDocFromXML('<open>');
  except
    on E: Exception do SystemLog('refused');
  end;
end.)",
                           "refused"}));

// SQL through a connection string, with the isolation levels of the SQL unit.
INSTANTIATE_TEST_SUITE_P(
    SQL, DataScriptSnippets,
    testing::Values(TDataScriptSnippet{"RowsWrittenAndRead", R"(
var C: ISQLConnection; S: ISQLPreparedStatement; R: ISQLResultSet; I: Integer;
begin
  C := CreateSQLConnection('Database=$DIR/rows.db;DriverID=SQLite');
  C.SetIsolationLevel(ilSerializable);
  C.PrepareStatement('CREATE TABLE t (n INTEGER, name TEXT, f REAL)').ExecuteUpdatePrepared;
  C.BeginTransaction;
  S := C.PrepareStatement('INSERT INTO t VALUES (?, ?, ?)');
  for I := 1 to 2 do
  begin
    S.SetInt(1, I);
    S.SetString(2, 'row ' + IntToStr(I));
    S.SetFloat(3, I / 4);
    S.ExecuteUpdatePrepared;
  end;
  C.CommitTransaction;
  R := C.PrepareStatement('SELECT n, name, f FROM t ORDER BY n').ExecuteQueryPrepared;
  SystemLog(R.GetColumnName(2) + ' ' + IntToStr(R.GetColumnCount));
  while R.Next do SystemLog(IntToStr(R.GetInt(1)) + ' ' + R.GetString(2) + ' ' + FloatToStr(R.GetFloat(3)));
end.)",
                                       "name 3|1 row 1 0.25|2 row 2 0.5"}));

// The object model and the string list.
INSTANTIATE_TEST_SUITE_P(
    ObjectModel, DataScriptSnippets,
    testing::Values(TDataScriptSnippet{"StringsAddChains", R"(
var S: IStrings;
begin
  S := FindFiles('$DIR/none/*.mp3', False).Add('one').Add('two').AddValue('k', 'v');
  SystemLog(IntToStr(S.GetCount) + ' ' + S.GetCommaText + ' ' + S.GetValue('k'));
end.)",
                                    "3 one,two,k=v v"}));

// Follows one list through its operations. Add and Insert give [x, 1], Exchange turns that into
// [1, x], so the count is 2 and Json sits at index 1. The first Remove returns that index, the
// second -1 because the value is gone. SetCount(3) then pads the one remaining entry with nil, and
// Get(3) is just past the last index, 2.
TEST_F(DataScriptApi, InterfaceListsReachScriptsWithTheirOperations) {
  TTrevalonScript script(Ref<IInstanceData>(fPlayout), nullptr);
  // The text is split because the script holds its source as a list of lines. The raw string
  // starts with a line break, so the first of them is empty.
  script.Script() = QStringLiteral(R"(
function Walk(L: IInterfaceList): string;
var Json: IPersistentStorage;
begin
  Json := CreatePersistentString('x');
  L.Add(CreatePersistentNumber(1));
  L.Insert(0, Json);
  L.Exchange(0, 1);
  Result := IntToStr(L.GetCount) + ' ' + IntToStr(L.IndexOf(Json));
  if Supports(L.First, IPersistentNumber) then Result := Result + ' number first';
  Result := Result + ' ' + IntToStr(L.Remove(Json)) + ' ' + IntToStr(L.Remove(Json));
  L.SetCount(3);
  if L.Last = nil then Result := Result + ' nil last';
  try
    L.Get(3);
  except
    on E: Exception do Result := Result + ' ' + E.Message;
  end;
end;
begin end.)").split(QLatin1Char('\n'));
  // Compiling has to come before GetProcMethod. Execute is not called, as the main block is empty
  // and only the function matters.
  script.Compile();
  // Created in C++ and held by this Ref during the call, since the script receives the plain
  // pointer from Get().
  const Ref<IInterfaceList> list = CreateInterfaceList();
  EXPECT_EQ(script.GetProcMethod(QStringLiteral("Walk")).Call({TScriptValue::Interface(list.Get())}).AsString().toStdString(),
            "2 1 number first 1 -1 nil last List index out of bounds (3)");
  // The script worked on the caller's own list and not on a copy: the length it set last is
  // visible here.
  EXPECT_EQ(list->GetCount(), 3);
}

// A method follows the slots of every ancestor: the first own method of IUpdateObject comes after
// IUnknown's three and IObservable's three. Every interface known at compile time has its IID_
// constant, the GUID of the C++ interface.
TEST_F(DataScriptApi, ChildInterfacesReachTheirOwnAndInheritedSlots) {
  // Lock queries the item for IUpdateObject and calls that interface's own methods, keeping
  // BeginRead and EndRead paired around the reads. A wrong slot offset would land in a different
  // method, so the class ID and object ID would not come back as expected.
  TTrevalonScript script(Ref<IInstanceData>(fPlayout), nullptr);
  script.Script() = QStringLiteral(R"(
function Lock(Item: IPlaylistItem): string;
var U: IUpdateObject;
begin
  U := Item as IUpdateObject;
  U.BeginRead;
  Result := U.GetObjectClassID + ' ' + IntToStr(U.GetObjectID);
  U.EndRead;
end;
function IDs: string;
begin
  Result := IID_IInterfaceList + ' ' + IID_ISXMLDocument + ' ' + IID_ISQLConnection + ' ' + IID_IConfigObjectList;
end;
begin end.)").split(QLatin1Char('\n'));
  script.Compile();
  // Held by a Ref of the concrete class, so that the same object can be asked for its IDs from C++
  // afterwards.
  auto item = MakeRef<TDummyPlaylistItem>(Ref<IInstanceData>(fPlayout));
  // Converting to Ref<IPlaylistItem> first makes Get() yield the pointer of the interface the
  // script function declares, not that of the class. The temporary Ref lives until the end of the
  // whole expression and so outlasts the call. The expected text is read from the item itself, so
  // the test does not depend on a particular object ID.
  EXPECT_EQ(script.GetProcMethod(QStringLiteral("Lock")).Call({TScriptValue::Interface(Ref<IPlaylistItem>(item).Get())}).AsString().toStdString(),
            (item->GetObjectClassID() + ' ').toStdString() + std::to_string(item->GetObjectID()));
  // The expected GUIDs come from the C++ interfaces and are not written out here, so the test
  // fails as soon as a script constant and its C++ counterpart differ.
  EXPECT_EQ(script.GetProcMethod(QStringLiteral("IDs")).Call({}).AsString().toStdString(),
            (IInterfaceList::IID.ToString() + ' ' + ISXMLDocument::IID.ToString() + ' ' +
             ISQLConnection::IID.ToString() + ' ' + IConfigObjectList::IID.ToString())
                .toStdString());
}

}  // namespace
