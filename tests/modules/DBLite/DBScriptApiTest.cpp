/*
 * Runs Pascal-like scripts against a small SQLite library and compares the lines they log with
 * expected text. For each test the fixture builds the library file, writes a configuration naming
 * it, then starts an instance that connects to it, so the scripts work on a real database instead
 * of a mock. The run helper compiles and executes one script and picks its lines out of the
 * instance's log. Most checks are rows in two tables, one for working calls and one for failures,
 * which a single parameterized test feeds through that helper. Since the fixture is rebuilt for
 * each row, a script may change the library without affecting the next.
 */
#include "Classes/Instance/TInstanceTest.h"
#include "support/AudioFixtures.h"

#include "modules/Core/TCoreModule.h"
#include "modules/DBLite/GUI/TDBLiteModule.h"
#include "modules/DBPro/GUI/TDBProModule.h"
#include "modules/Scripting/TTrevalonScript.h"
#include "DB/SQL/DBSchemaSetup.h"
#include "DB/SQL/TDBConnectionLite.h"
#include "Classes/Base/Exception.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/SQL/ISQLConnection.h"
#include "Classes/SQL/ISQLPreparedStatement.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// A script body and the lines it writes to the system log, joined with "|".
struct TDBScriptCase {
  // Identifies the row in GoogleTest's output through PrintTo. The instantiations pass no name
  // generator, so the test names themselves end in the row's index, not in this text.
  const char* Name;
  const char* Script;
  // Compared in full, spaces included: the script that appends ' ' after each class name expects
  // "Dummy Stream Container |all addable", with the space before the bar. A script that ends in an
  // uncaught error has "error: " and the message here instead of log lines.
  const char* Output;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of TDBScriptCase, outside the unnamed one below. Without it a failing row would be printed as
// the raw bytes of three pointers.
inline void PrintTo(const TDBScriptCase& iCase, std::ostream* oStream) { *oStream << iCase.Name; }

namespace {

// Scripts reach the library of the instance's first database through DB and the interfaces of the
// unit DBInterfaces. The library holds one storage ("Music", folder "$DIR/music/") with the item
// "Old Title" (ID 1, file "/old.wav", external ID "X1"), the folder "Jingles" and one empty template
// of each kind ("Morning", "Pop", "Smooth"); "in.wav" is a sound file beside it.
class DBScriptApi : public TInstanceTest {
protected:
  // The order matters: the library file gets its schema and rows first, then the configuration
  // that points to it is written, and only then is the instance created and connected. A failed
  // ASSERT leaves SetUp early, and GoogleTest then skips the test body.
  void SetUp() override {
    TInstanceTest::SetUp();
    // This is the folder the "Music" storage row points to; the upload case expects its new file
    // to appear in it.
    ASSERT_TRUE(QDir().mkpath(TempPath("music")));
    // This connection is the fixture's own and serves only to fill the file. The instance opens
    // the same file through its configuration further down.
    const Ref<ISQLConnection> library = TDBConnectionLite::CreateConnection(TempPath("lib.trdb"), {}, {});
    // The returned ID goes into database.ini as DatabaseID, so the configured entry and the file
    // carry the same one. The rows inserted below include neither the station "Default" nor the
    // schema version 24 that the first case reads, so a schema change can alter that case's
    // expected text.
    const QString id = CreateDBSchema(*library, QStringLiteral("sqlite"));
    // The scripts address these rows by the literal ID '1', which holds because each is the first
    // row of its table; another row inserted ahead of one would shift the IDs. The item refers to
    // storage 1, so the storage goes in first. Its "/old.wav" is only a row: no such file is put
    // in the folder. The templates' XML has no child elements, which is why a case that adds one
    // position expects a count of 1.
    for (const QString& statement :
         {QStringLiteral("INSERT INTO storages (name, description, defaultLocation) VALUES ('Music', '', '%1/')")
              .arg(TempPath("music")),
          QStringLiteral("INSERT INTO items (title, artist, duration, totalduration, xmltype, storage, filename, "
                         "externalid) VALUES ('Old Title', 'Band', 180, 180, 'File', 1, '/old.wav', 'X1')"),
          QStringLiteral("INSERT INTO folders (name) VALUES ('Jingles')"),
          QStringLiteral("INSERT INTO templates (name, description, xmldata) VALUES ('Morning', 'weekdays', '<Template/>')"),
          QStringLiteral("INSERT INTO musictemplates (name, xmldata) VALUES ('Pop', '<Template/>')"),
          QStringLiteral("INSERT INTO transitiontemplates (name, xmldata) VALUES ('Smooth', '<Template/>')")})
      library->PrepareStatement(statement)->ExecuteUpdatePrepared();
    // Section Database0 is the only entry, so scripts reach it as DB(0), and DB(1) gives the
    // expected "List index out of bounds (1)". The file has to be in place before the instance is
    // initialized below.
    WriteTempFile("config/database.ini", ("[Database0]\r\nType=TrevalonDBLite\r\nDatabaseID=" + id +
                                          "\r\nFilename=" + TempPath("lib.trdb") + "\r\n")
                                             .toUtf8());
    // The copy lies beside "music", not in it, so a file found in the storage folder after the
    // upload case can only have come from the upload. QFile::copy does not overwrite and returns
    // false if the target exists.
    ASSERT_TRUE(QFile::copy(AudioFixturePath(TAudioFixture{}), TempPath("in.wav")));
    // The DBPro module is included although no server runs: AServerConnectionsSettings creates a
    // 'TrevalonDBProMySQL' object, sets its host and database and reads them back without
    // connecting.
    CreateInstance({&TCoreModule::ClassInfo(), &TDBLiteModule::ClassInfo(), &TDBProModule::ClassInfo()})->Initialize();
    // Scripts use DB(0) from their first statement and have no wait of their own, so the
    // connection has to stand before SetUp returns.
    fInstance->GetDatabases()->ConnectAllSync();
  }

  // Compiles and runs the script ("$DIR" standing for the test's folder) and gives the lines it
  // wrote, joined with "|"; a compile or run-time error that leaves the script as "error: " and its
  // message.
  std::string Run(QString iText) {
    // Start-up and connecting may already have logged lines. Remembering the count lets the filter
    // below look only at what is added from here on.
    const int before = static_cast<int>(LogLines().size());
    // A new script object for each call, so no variables or compiled code carry over when a test
    // calls this more than once.
    TTrevalonScript script(Ref<IInstanceData>(fInstance), nullptr);
    // The parameter is taken by value, so the replacement changes only this copy. Every "$DIR" is
    // replaced, also inside string literals: '$DIR/out.csv' becomes a full path in the test's
    // folder.
    script.Script() = iText.replace(QStringLiteral("$DIR"), TempPath()).split(QLatin1Char('\n'));
    // Compiling and executing share one handler, so a row can expect either kind of failure in the
    // same form. Exceptions the script handles itself do not arrive here, and a C++ exception of
    // another type passes through to GoogleTest, which fails the test.
    try {
      script.Compile();
      script.Execute();
    } catch (const Exception& error) {
      // Lines logged before the error are dropped: the result is the message alone. Trimming
      // removes white space around it, so expected texts need no trailing line break.
      return "error: " + error.Message().trimmed().toStdString();
    }
    QStringList lines;
    // Only "Info:" lines count, so warnings or errors the library logs meanwhile do not disturb
    // the comparison. The prefix is five characters long, hence mid(5): with 12 lines before the
    // run and "Info:alive", "Info:sql" added, mid(12) yields those two and the list becomes
    // "alive", "sql".
    for (const QString& line : LogLines().mid(before))
      if (line.startsWith(QLatin1String("Info:"))) lines.append(line.mid(5));
    // A script that logs nothing gives an empty string, and one line comes back without a bar. A
    // bar inside a logged text could not be told from a separator, so scripts should not log one.
    return lines.join(QLatin1Char('|')).toStdString();
  }
};

// TEST_P needs a fixture that carries a parameter, while the TEST_F at the end uses the plain one;
// both share the same set-up and Run.
class DBScriptCases : public DBScriptApi, public testing::WithParamInterface<TDBScriptCase> {};

// Run returns a std::string, so this compares characters and not the pointer held in the row.
TEST_P(DBScriptCases, WriteTheirLines) { EXPECT_EQ(Run(QString::fromUtf8(GetParam().Script)), GetParam().Output); }

// Many expected numbers follow from the seeded rows. The library starts with one item, so the
// upload case counts 2 afterwards, while saving the changed item still counts 1, because it
// updates the row instead of adding one. The CSV export of that one item has 2 lines. The list of
// hour templates holds the same stored template twice, but only the first copy got an end-of-hour
// position, so after the round trip the case reads 2 templates and 1 position in the first.
// Changing the seed data means revisiting these values.
INSTANTIATE_TEST_SUITE_P(
    Interfaces, DBScriptCases,
    testing::Values(
        TDBScriptCase{"TheConnectionsSettingsListsAndItems", R"(
var C: IDBConnection; Item: IPlaylistItem;
begin
  C := DB(0);
  SystemLog(C.GetStations.GetCommaText + ' ' + C.GetStorages.GetCommaText + ' ' + C.GetConfigValue('schemaversion', '-'));
  if dbcLoginCredentials in C.GetDBCapabilities then SystemLog('login') else SystemLog('no login');
  C.SetConfigValue('Greeting', 'Hello');
  SystemLog(C.GetConfigValue('Greeting', '-') + ' ' + C.GetConfigValue('Missing', 'default'));
  Item := C.CreatePlaylistItemEx('X1', True);
  SystemLog(Item.GetTitle + ' by ' + Item.GetArtist + ' ' + IntToStr(C.GetFolders('').GetCount) + ' folder');
  SystemLog(IntToStr(C.GetFolderContent('1').GetCount));
end.)",
                      "1=Default 1=Music 24|no login|Hello default|Old Title by Band 1 folder|0"},
        TDBScriptCase{"ItemsSavedChangedAndFoundAgain", R"(
var C: IDBConnection; Item: IPlaylistItem; IDs: IStrings;
begin
  C := DB(0);
  Item := C.CreatePlaylistItem('1');
  Item.SetTitle('New Title');
  Item := C.SavePlaylistItemEx(Item, [], '');
  IDs := Instance.GetFactory.CreateStrings;
  IDs.Add('1');
  SystemLog(C.CreatePlaylistItemMulti(IDs, False, nil).GetItem(0).GetTitle + ' ' +
    IntToStr(C.GetPlaylistItemDataAll(False, nil).GetCount));
end.)",
                      "New Title 1"},
        TDBScriptCase{"TheLocalFileLibraryAndItsStorageFiles", R"(
var Lite: IDBConnectionLite; Files, IDs: IStrings;
begin
  Lite := DB(0) as IDBConnectionLite;
  Lite.GetFilenamesForStorage('1', Files, IDs);
  SystemLog(Files.GetCommaText + ' ' + IDs.GetCommaText);
  if Pos('lib.trdb', Lite.GetFilename) > 0 then SystemLog('file');
  if not Supports(DB(0), IDBConnectionPro) then SystemLog('no server');
end.)",
                      "/old.wav 1|file|no server"},
        TDBScriptCase{"PermissionsAndTheBackEnd", R"(
var P: IDBPermissions; B: IDBBackend; R: TDBRequest; Answer: IPersistentStorage;
begin
  P := DB(0).GetPermissions;
  SystemLog(IntToStr(Ord(P.GetUserLevel)) + ' ' + IntToStr(Ord(ulAdmin)));
  P.RequireUserLevel('1', ulManager);
  B := DB(0).GetBackend;
  if B.IsConnectionAlive and (dbbcEditItems in B.GetCapabilities) then SystemLog('alive');
  if (B as ISQLDBBackend).GetConnection <> nil then SystemLog('sql');
  if DB(0).CreateBackend('dj', 'secret').IsConnectionAlive then SystemLog('other login');
  R.APIVersion := DBAPIVersion;
  R.Method := 'GET';
  R.Document := '/config/schemaversion';
  R.Station := '1';
  R.Permissions := P;
  Answer := B.ProcessRequest(R, nil);
  SystemLog(Answer.AsString.GetValue + ' ' + B.ProcessRequest2('GET', '/config/schemaversion', '1').AsString.GetValue);
end.)",
                      "5 5|alive|sql|other login|24 24"},
        TDBScriptCase{"ALowerLevelIsRefused", R"(
var P: IDBPermissions;
begin
  P := DB(0).GetPermissions;
  P.SetUserLevel(ulStudio);
  try
    P.RequireUserLevel('1', ulManager);
    SystemLog('allowed');
  except
    SystemLog('refused');
  end;
  SystemLog(IntToStr(Ord(P.Intersect(DB(0).GetPermissions).GetUserLevel)));
end.)",
                      "refused|1"},
        TDBScriptCase{"HourTemplatePositionsOfEachKind", R"(
var F: IFactory; R: IRandomDBTemplateItem; D: IDummyDBTemplateItem; S: ISpecificDBTemplateItem;
begin
  F := Instance.GetFactory;
  R := F.CreateObjectByClassID(IID_IDBTemplateItem, 'Random') as IRandomDBTemplateItem;
  R.SetFolder('7');
  R.SetRecursive(True);
  R.SetItemType(pitMusic);
  R.SetDuration(240);
  R.SetOpener('3');
  SystemLog(R.GetFolder + ' ' + FloatToStr(R.GetDuration) + ' ' + R.GetOpener + ' ' + IntToStr(Ord(R.GetItemType)));
  D := F.CreateObjectByClassID(IID_IDBTemplateItem, 'Dummy') as IDummyDBTemplateItem;
  D.SetItemTitle('News');
  D.SetTiming(timHard);
  SystemLog(D.GetItemTitle + ' ' + IntToStr(Ord(D.GetTiming)));
  S := F.CreateObjectByClassID(IID_IDBTemplateItem, 'Specific') as ISpecificDBTemplateItem;
  S.SetItem('1');
  if ticOpenerCloser in S.GetCapabilities then SystemLog('item ' + S.GetItem + ' with opener');
end.)",
                      "7 240 3 1|News 1|item 1 with opener"},
        TDBScriptCase{"TransitionRulesMusicBlocksAndTheGenerateAction", R"(
var F: IFactory; T: IDBTransitionRule; M: IDBMusicBlockConfigItem; A: IDBGeneratePlaylistsAction;
begin
  F := Instance.GetFactory;
  T := F.CreateObject(IID_IDBTransitionRule, 0) as IDBTransitionRule;
  T.SetItem1AttributeName('Mood');
  T.SetMusicItemCount(2);
  SystemLog(T.GetItem1AttributeName + ' ' + IntToStr(T.GetMusicItemCount));
  M := F.CreateObject(IID_IDBMusicBlockConfigItem, 0) as IDBMusicBlockConfigItem;
  M.SetMode(imSpecificItem);
  M.SetItem('1');
  SystemLog(IntToStr(Ord(M.GetMode)) + ' ' + M.GetItem);
  A := F.CreateObjectByClassID(IID_IAction, 'DatabaseGeneratePlaylists') as IDBGeneratePlaylistsAction;
  A.SetHours(3);
  A.SetOverwrite(True);
  if A.GetOverwrite then SystemLog(IntToStr(A.GetHours) + ' hours');
end.)",
                      "Mood 2|1 1|3 hours"},
        TDBScriptCase{"StoredTemplatesOfTheThreeKinds", R"(
var T: IDBTemplate; M: IDBMusicTemplate; Block: IDBMusicBlockConfig;
begin
  T := DB(0).LoadTemplate('1');
  T.Add(Instance.GetFactory.CreateObjectByClassID(IID_IDBTemplateItem, 'EndOfHour'));
  SystemLog(T.GetName + ' ' + T.GetDescription + ' ' + IntToStr(T.GetCount) + ' ' +
    FloatToStr(T.GetMetadata(0).GetCalculatedDuration(tidtOffset)));
  if Supports(T.GetItem(0), IEndOfHourDBTemplateItem) then SystemLog('end of hour');
  M := DB(0).LoadMusicTemplate('1');
  Block := M.GetBlockConfig(1);
  Block.SetMode(mbmExact);
  SystemLog(M.GetName + ' ' + IntToStr(M.GetTransitionRules.GetCount) + ' ' + IntToStr(Ord(Block.GetMode)));
  SystemLog(DB(0).LoadTransitionTemplate('1').GetName + ' ' + IntToStr(DB(0).LoadTransitionTemplate('1').GetRules.GetCount));
end.)",
                      "Morning weekdays 1 3600|end of hour|Pop 0 1|Smooth 0"},
        TDBScriptCase{"HourTemplatesKeptInOneDocument", R"(
var F: IFactory; List, Copy: IDBTemplateList; T: IDBTemplate;
begin
  F := Instance.GetFactory;
  List := F.CreateObject(IID_IDBTemplateList, 0) as IDBTemplateList;
  T := DB(0).LoadTemplate('1');
  T.Add(F.CreateObjectByClassID(IID_IDBTemplateItem, 'EndOfHour'));
  List.Add(T);
  List.Add(DB(0).LoadTemplate('1'));
  Copy := F.CreateObject(IID_IDBTemplateList, 0) as IDBTemplateList;
  Copy.LoadFromXML(F.CreateXMLDocumentFromString(List.GetXML(False)).GetDocumentElement);
  SystemLog(IntToStr(Copy.GetCount) + ' ' + Copy.GetItem(0).GetName + ' ' + IntToStr(Copy.GetItem(0).GetCount));
  if Supports(Copy.GetItem(0).GetItem(0), IEndOfHourDBTemplateItem) then SystemLog('end of hour');
  Copy.Clear;
  Copy.Load(List.Save(0));
  SystemLog(IntToStr(Copy.GetCount) + ' ' + Copy.GetItem(0).GetName);
end.)",
                      "2 Morning 1|end of hour|2 Morning"},
        TDBScriptCase{"TheKindsALibraryCreates", R"(
var Classes: IInterfaceList; I: integer; Names: string;
begin
  Classes := Instance.GetFactory.GetClasses(IID_IDBAddablePlaylistItem);
  Names := '';
  for I := 0 to Classes.GetCount - 1 do
    if Pos((Classes.Get(I) as IFactoryClass).GetClassID, 'Dummy Stream Container') > 0 then
      Names := Names + (Classes.Get(I) as IFactoryClass).GetClassID + ' ';
  SystemLog(Names);
  if Instance.GetFactory.GetClasses(IID_IAddablePlaylistItem).GetCount = Classes.GetCount then SystemLog('all addable');
end.)",
                      "Dummy Stream Container |all addable"},
        TDBScriptCase{"AServerConnectionsSettings", R"(
var P: IDBConnectionPro;
begin
  P := Instance.GetFactory.CreateObjectByClassID(IID_IDatabase, 'TrevalonDBProMySQL') as IDBConnectionPro;
  P.SetHost('db.example:3307');
  P.SetDatabase('radio');
  SystemLog(P.GetHost + ' ' + P.GetDatabase);
  if Supports(P, IDBConnectionProMySQL) and not Supports(P, IDBConnectionProPG) then SystemLog('MySQL');
end.)",
                      "db.example:3307 radio|MySQL"},
        TDBScriptCase{"AStreamUploadedIntoTheStorage", R"(
var S: TFileStream; F: IFilePlaylistItem;
begin
  S := TFileStream.Create('$DIR/in.wav', fmOpenRead);
  try
    F := DB(0).UploadFileFromStream(S, 0, nil, '1', 'new.wav', '', '', opRename, nil);
  finally
    S.Free;
  end;
  SystemLog(ExtractFileName(F.GetFilename) + ' ' + IntToStr(DB(0).GetPlaylistItemDataAll(False, nil).GetCount));
  if FileExists('$DIR/music/new.wav') then SystemLog('stored');
end.)",
                      "new.wav 2|stored"},
        TDBScriptCase{"TheCSVExportWritesTheLibrary", R"(
var E: IDBLibraryExporter; Settings: IStrings; Lines: TStringList;
begin
  E := Instance.GetFactory.CreateObjectByClassID(IID_IDBLibraryExporter, 'CSV') as IDBLibraryExporter;
  Settings := Instance.GetFactory.CreateStrings;
  Settings.SetValue('Filename', '$DIR/out.csv');
  E.ExportItems(DB(0), DB(0).GetPlaylistItemDataAll(False, nil), Settings, nil);
  Lines := TStringList.Create;
  Lines.LoadFromFile('$DIR/out.csv');
  if Pos('Old Title', Lines.Text) > 0 then SystemLog(IntToStr(Lines.Count) + ' lines');
  Lines.Free;
end.)",
                      "2 lines"}));

// Failures reach the script as exceptions of the library's classes, or of the engine's where the
// list or the conversion fails; a slot without a native method cannot be called at all.
INSTANTIATE_TEST_SUITE_P(
    Errors, DBScriptCases,
    testing::Values(
        TDBScriptCase{"AnIndexOutsideTheList", R"(
begin
  try
    DB(1);
  except
    on E: Exception do SystemLog(E.Message);
  end;
end.)",
                      "List index out of bounds (1)"},
        TDBScriptCase{"AnUnknownExternalIDIsAnInvalidItem", R"(
begin
  try
    DB(0).CreatePlaylistItemEx('Nobody', True);
  except
    on E: EInvalidItem do SystemLog(E.Message);
  end;
end.)",
                      "External ID Nobody not found"},
        TDBScriptCase{"AMissingTemplate", R"(
begin
  try
    DB(0).LoadTemplate('99');
    SystemLog('loaded');
  except
    SystemLog('raised');
  end;
end.)",
                      "raised"},
        TDBScriptCase{"NilWhereTheLibraryNeedsAnObject", R"(
var I: IDBLibraryImporter; E: IDBLibraryExporter;
begin
  try DB(0).SavePlaylistItemEx(nil, [], ''); except SystemLog(ExceptionParam); end;
  try DB(0).DeleteItem(nil); except SystemLog(ExceptionParam); end;
  try DB(0).SavePlaylist(Now, 0, nil); except SystemLog(ExceptionParam); end;
  try DB(0).CreatePlaylistItemMulti(nil, False, nil); except SystemLog(ExceptionParam); end;
  I := Instance.GetFactory.CreateObjectByClassID(IID_IDBLibraryImporter, 'CSV') as IDBLibraryImporter;
  try I.ImportFile(DB(0), '$DIR/in.wav', nil, Instance.GetFactory.CreatePlaylist, nil); except SystemLog(ExceptionParam); end;
  E := Instance.GetFactory.CreateObjectByClassID(IID_IDBLibraryExporter, 'CSV') as IDBLibraryExporter;
  try E.ExportItems(DB(0), nil, Instance.GetFactory.CreateStrings, nil); except SystemLog(ExceptionParam); end;
  SystemLog(DB(0).CreatePlaylistItem('1').GetTitle);
end.)",
                      "iItem is nil|iItem is nil|iData is nil|iIDs is nil|iPlaylistModified is nil|iItems is nil|Old Title"},
        TDBScriptCase{"TheImportersCallbackSlot", R"(
var I: IDBLibraryImporter;
begin
  I.FilteredMethod_238EA948E9C831D32E72ECF8774F372B;
end.)",
                      "error: [Error] (4:4): Method 'FilteredMethod_238EA948E9C831D32E72ECF8774F372B' cannot be called "
                      "from scripts"},
        TDBScriptCase{"TheBackEndOfALibraryFileThatIsGone", R"(
var C: IDBConnectionLite;
begin
  C := Instance.GetFactory.CreateObjectByClassID(IID_IDatabase, 'TrevalonDBLite') as IDBConnectionLite;
  C.SetFilename('$DIR/missing.trdb');
  try
    C.CreateBackend('dj', 'secret');
    SystemLog('made');
  except
    SystemLog('refused');
  end;
end.)",
                      "refused"}));

// The set type of music sources has its own name, and the module is found by its interface.
TEST_F(DBScriptApi, TheMusicSourceSetAndTheModule) {
  // The set check tests a member and a non-member, so a set that held everything or nothing would
  // fail it. The loop joins its results with "or", so the module may stand anywhere in the list
  // and its index is not part of the expectation.
  EXPECT_EQ(Run(R"(
var Kinds: TDBMusicTemplateKinds; I: integer; Found: boolean;
begin
  Kinds := [msExternal, msHybrid];
  if (msHybrid in Kinds) and not (msInternal in Kinds) then SystemLog('set');
  Found := False;
  for I := 0 to Instance.GetModules.GetCount - 1 do
    Found := Found or Supports(Instance.GetModules.GetItem(I), IDBLiteModule);
  if Found then SystemLog('module');
end.)"),
            "set|module");
}

}  // namespace
