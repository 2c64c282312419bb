/*
 * Tests the CSV export and import of a library, separately and as a round trip. Exports go to a
 * temporary file that is compared with a fixture or line by line, while imports take CSV text
 * written to a temporary file and sort the outcome into modified and new items. The long tests are
 * tables of cases run in a loop, with the case name in the failure message. Exporter settings live
 * in the "CSVDBExport" configuration and have to be set before the exporter is created.
 */
#include "TExchangeTest.h"

#include "DB/Exchange/CSVDBExporters.h"
#include "DB/Exchange/TCSVDBImporter.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IPlaylist.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/IStrings.h"

#include "support/TestFolders.h"

#include <gtest/gtest.h>

class CSVLibrary : public TExchangeTest {
protected:
  // Writes to the same "library.csv" on each call, so a caller must read one export before making
  // the next. Tests that want particular items pass them in iItems.
  QString ExportCSV(const Ref<IDBLibraryExporter>& iExporter, const Ref<IPersistentArray>& iItems = {}) {
    const QString file = TempPath("library.csv");
    Export(iExporter, file, {}, iItems);
    return file;
  }
  TImportResult ImportCSV(const QByteArray& iContent) {
    return Import(MakeRef<TCSVDBImporter>(fInstance), WriteTempFile("in.csv", iContent));
  }
};

TEST_F(CSVLibrary, WritesTheLibraryAsTheFixture) {
  Item("Two");  // the fixture's items are in place
  QByteArray actual = ReadFile(ExportCSV(MakeRef<TCSVDBExporter>(fInstance)));
  // The storage folder is a path on the machine running the test, so it is replaced by the
  // placeholder that the fixture file uses.
  actual.replace(fStorage.toUtf8(), "$STORAGE");
  EXPECT_EQ(QString::fromUtf8(actual), QString::fromUtf8(ReadFile(FixturePath("exchange/library.csv"))));
}

TEST_F(CSVLibrary, ReadsItsOwnExportBackUnchangedAndAChangedTitleAsOneModification) {
  const QString file = ExportCSV(MakeRef<TCSVDBExporter>(fInstance));
  // The file holds what the library already contains, so no line may count as modified or new.
  TImportResult same = Import(MakeRef<TCSVDBImporter>(fInstance), file);
  EXPECT_EQ(same.ModifiedTitles(), QStringList());
  EXPECT_EQ(same.NewTitles(), QStringList());

  QByteArray changed = ReadFile(file);
  // The search text includes the quotes, so the title field changes but a file name such as
  // two.wav does not.
  changed.replace("\"Two\"", "\"Two (edit)\"");
  TImportResult edited = ImportCSV(changed);
  ASSERT_EQ(edited.ModifiedTitles(), QStringList({"Two (edit)"}));
  // The same DatabaseID shows that the line was matched by its ID and not taken for another item
  // when the title changed.
  EXPECT_EQ(edited.Modified->GetItem(0)->GetDatabaseID(), Item("Two")->GetDatabaseID());
  // The round trip must not leave an EffectiveDuration attribute on the item; the case with 99 in
  // the next test shows a value that is kept.
  EXPECT_EQ(edited.Modified->GetItem(0)->GetAttributes()->GetValue("EffectiveDuration"), QString());
}

TEST_F(CSVLibrary, ImportsLinesByTheirColumns) {
  const QString one = Item("One")->GetDatabaseID();
  const QString twoFile = fStorage + "/two.wav";
  struct TCase {
    const char* Name;
    QByteArray Content;
    QStringList Modified;
    QStringList New;
    // Checked on the first reported item: field=value.
    QStringList Expect;
  };
  // In the tab case the header contains a tab, so the line A,"B<tab>C" is cut there despite the
  // quotes and gives the title A,"B and the comment C". In the dummy case the quotes do protect
  // the comma, and "1,5" is read as the number 1.5.
  const TCase cases[] = {
      {"dash keeps, empty clears",
       "ID,Title,Artist,Comment\n" + one.toUtf8() + ",-,,note\n",
       {"One"},
       {},
       {"Artist=", "Comment=note", "Title=One"}},
      {"a tab inside quotes splits at tabs", "Title\tComment\nA,\"B\tC\"\n", {}, {"A,\"B"}, {"Comment=C\""}},
      {"by file name", "Filename,Comment\n" + twoFile.toUtf8() + ",found\n", {"Two"}, {}, {"Comment=found"}},
      {"by external ID, which is kept",
       "ExternalID,Comment\nE1,ext\n",
       {"One"},
       {},
       {"ExternalID=E1", "Comment=ext"}},
      {"artist and title ignore case",
       "Artist,Title,Comment\nqUEEN,tWO,case\n",
       {"tWO"},
       {},
       {"Artist=qUEEN"}},
      {"unknown file gives a new file item",
       "Filename,Title,Artist\n" + fStorage.toUtf8() + "/new.wav,New,Band\n",
       {},
       {"New"},
       {"Artist=Band", "File=new.wav", "DatabaseID="}},
      {"nothing to find gives a new dummy",
       "Title,Duration,Mood\nLoose,\"1,5\",calm\n",
       {},
       {"Loose"},
       {"File=", "Duration=1.5", "Mood=calm"}},
      {"unknown ID and cue of a dummy stay attributes",
       "ID,Title,CueIn\n999,Odd,2\n",
       {},
       {"Odd"},
       {"Attribute CueIn=2"}},
      {"cue columns of a file item",
       "ID,CueIn,Ramp1\n" + one.toUtf8() + ",1.5,\n",
       {"One"},
       {},
       {"CueIn=1.5", "Ramp1=0", "Attribute CueIn="}},
      {"an effective duration saying more is kept",
       "ID,EffectiveDuration\n" + one.toUtf8() + ",99\n",
       {"One"},
       {},
       {"Attribute EffectiveDuration=99"}},
      {"an unchanged line is not reported", "ID,Title\n" + one.toUtf8() + ",One\n", {}, {}, {}},
  };
  // The title lists are compared in full for each case, so an item landing in the wrong list fails
  // even when its fields are right.
  for (const TCase& c : cases) {
    const TImportResult result = ImportCSV(c.Content);
    EXPECT_EQ(result.ModifiedTitles(), c.Modified) << c.Name;
    EXPECT_EQ(result.NewTitles(), c.New) << c.Name;
    // Field checks use the first modified item, or the first new one when nothing was modified.
    const Ref<IPlaylist> list = result.Modified->GetCount() > 0 ? result.Modified : result.New;
    // The unchanged line reports no item, so there is nothing to take a field from.
    if (list->GetCount() == 0) continue;
    const Ref<IPlaylistItem> item = list->GetItem(0);
    for (const QString& expectation : c.Expect) {
      // Splits at the first equals sign. "Artist=" therefore expects an empty value, which is how
      // the cleared field is checked.
      const QString field = expectation.section('=', 0, 0);
      const QString expected = expectation.section('=', 1);
      // A bare name reads the item's own property where it has a branch here, and the attribute of
      // that name otherwise, as with "Mood". The prefix "Attribute " is ten characters long, so
      // "Attribute CueIn" becomes "CueIn" through mid(10) and reads the attribute instead of the
      // cue position.
      QString actual;
      if (field == "Title")
        actual = item->GetTitle();
      else if (field == "Artist")
        actual = item->GetArtist();
      else if (field == "Comment")
        actual = item->GetComment();
      else if (field == "ExternalID")
        actual = item->GetExternalID();
      else if (field == "DatabaseID")
        actual = item->GetDatabaseID();
      else if (field == "Duration")
        actual = QString::number(item->GetDuration());
      else if (field == "CueIn")
        actual = QString::number(item->GetCuePosition(ptCueIn));
      else if (field == "Ramp1")
        actual = QString::number(item->GetCuePosition(ptRamp1));
      else if (field == "File")
        actual = item->IsFile() ? item->AsFile()->GetFilename().section('/', -1) : QString();
      else if (field.startsWith("Attribute "))
        actual = item->GetAttributes()->GetValue(field.mid(10));
      else
        actual = item->GetAttributes()->GetValue(field);
      EXPECT_EQ(actual, expected) << c.Name << ": " << field.toStdString();
    }
  }
}

TEST_F(CSVLibrary, ExportersDifferInTheIDColumnAndFollowTheSettings) {
  const QString id = Item("One")->GetDatabaseID();
  struct TCase {
    const char* Name;
    QStringList Config;  // key=value in "CSVDBExport"
    Ref<IDBLibraryExporter> Exporter;
    QString HeaderStart;
    QString OneLineStart;
  };
  // Rows with an exporter create it here, before the loop changes any setting; rows with nullptr
  // leave that to the loop. The zero-padded form fills the ID to eight characters, so an ID of 7
  // gives 00000007. "\\t" is a backslash and a t in the configuration, which the exporter turns
  // into a tab.
  const TCase cases[] = {
      {"CSV",
       {},
       MakeRef<TCSVDBExporter>(fInstance),
       "\"ID\",\"ExternalID\",\"Filename\"",
       "\"" + id + "\",\"E1\",\""},
      {"CSVNoIDs", {}, MakeRef<TCSVNoIDsDBExporter>(fInstance), "\"ID\",\"ExternalID\"", "\"\",\"E1\","},
      {"CSV0Pad",
       {},
       MakeRef<TCSVZeroPadDBExporter>(fInstance),
       "\"ID\",",
       "\"" + id.rightJustified(8, '0') + "\",\"E1\","},
      {"tab and no quotes",
       {"Delimiter=\\t", "QuoteChar="},
       nullptr,
       "ID\tExternalID\tFilename\t",
       id + "\tE1\t"},
      {"empty delimiter is a comma",
       {"Delimiter=", "QuoteChar='"},
       nullptr,
       "'ID','ExternalID'",
       "'" + id + "','E1',"},
  };
  // Settings stay in place from one case to the next. The last two rows therefore both set the
  // delimiter and the quote character, and a new row should do the same.
  for (const TCase& c : cases) {
    for (const QString& setting : c.Config)
      SetConfig("CSVDBExport", setting.section('=', 0, 0), setting.section('=', 1));
    // Settings are read when the exporter is made.
    const Ref<IDBLibraryExporter> exporter =
        c.Exporter ? c.Exporter : Ref<IDBLibraryExporter>(MakeRef<TCSVDBExporter>(fInstance));
    const QStringList lines = FileLines(ExportCSV(exporter, Objects({"One"})));
    // One header and one item line; the assertion stops the test before lines[0] or lines[1] is
    // read from a shorter list.
    ASSERT_EQ(lines.size(), 2) << c.Name;
    EXPECT_TRUE(lines[0].startsWith(c.HeaderStart)) << c.Name << ": " << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(c.OneLineStart)) << c.Name << ": " << lines[1].toStdString();
  }
}

TEST_F(CSVLibrary, FilterNewlineCleansValues) {
  const Ref<IPlaylistItem> one = Item("One");
  // A carriage return with line feed must become one space, giving "a b" and not two spaces. The
  // count of two lines below also shows that the break did not reach the file.
  one->SetComment("a\r\nb");
  fLibrary->SavePlaylistItemEx(one, {}, {});
  SetConfig("CSVDBExport", "FilterNewline", "on");
  const QStringList lines = FileLines(ExportCSV(MakeRef<TCSVDBExporter>(fInstance), Objects({"One"})));
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[1].contains("\"a b\"")) << lines[1].toStdString();
}
