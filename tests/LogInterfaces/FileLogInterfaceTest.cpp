/*
 * Checks the exact bytes that the file outputs write: templates, encodings, file names and the
 * copy of system log lines. Outputs are added from configuration lines, the fixture sends starts,
 * stops or system lines, and the files are read back whole. Errors are collected by the log of the
 * instance, so one output that cannot write does not disturb another.
 */
#include "TLogInterfaceTest.h"

#include "LogInterfaces/TFileLogInterfaces.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Expected is the complete content of the file after PlayTwoItems, with line ends as CR LF.
struct TFileCase {
  const char* Name;
  QStringList Config;
  QByteArray Expected;
};

}  // namespace

class FileLogInterface : public TLogInterfaceTest {
protected:
  // Start and stop of the opener, then the start of the closer.
  void PlayTwoItems() {
    Start(fOpener, "{U1}");
    // The closer is never stopped, so a stop format yields one line and a start format two.
    Stop(fOpener, "{U1}", 200);
    Start(fCloser, "{U2}");
  }
};

TEST_F(FileLogInterface, WritesTheTemplatesOfStartsAndStops) {
  // "%+b" and "%++b" count only items that pass the output's own filter: with
  // IncludeItemTypes=Music the jingle is passed over and the closer follows the opener. With
  // Overwrite each line replaces the file, so only the last one remains.
  const std::vector<TFileCase> cases = {
      {"artist and title", {"StartFormat=%a - %b"}, "Alpha - Opener\r\nOmega - Closer\r\n"},
      {"stops only, with the played duration and the ticket",
       {"StopFormat=%b %e %g"},
       "Opener 200 {U1}\r\n"},
      {"the next loggable item, none after the last",
       {"StartFormat=%b>%+b|%++b"},
       "Opener>Jingle|Closer\r\nCloser>|\r\n"},
      {"next music only", {"StartFormat=%b>%+b", "IncludeItemTypes=Music"}, "Opener>Closer\r\nCloser>\r\n"},
      {"upper case and the start time on the instance clock",
       {"StartFormat=%^b %S{yyyy-mm-dd hh:nn}"},
       "OPENER 2024-01-15 12:00\r\nCLOSER 2024-01-15 12:00\r\n"},
      {"overwrite keeps the last line", {"StartFormat=%b", "Overwrite=on"}, "Closer\r\n"},
      {"nothing without formats", {}, ""},
  };
  for (const TFileCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString name = QString::fromLatin1(c.Name).replace(' ', '_') + ".log";
    QStringList config = c.Config;
    config << "Filename=" + Path(name);
    const Ref<TFileLogInterface> output = AddOutput<TFileLogInterface>(config);
    PlayTwoItems();
    EXPECT_EQ(FileBytes(name), c.Expected);
    // The output has to go before the next case, or it would log that case's items too.
    fPlayout->GetLogger()->GetLogInterfaces()->Remove(Ref<IInterface>(output));
  }
  EXPECT_EQ(LoggingErrors(), QStringList());
}

TEST_F(FileLogInterface, WritesUTF8OrWindows1252AndAppendsToAnExistingFile) {
  fOpener->SetArtist(QString::fromUtf8("Motörhead – €"));
  AddOutput<TFileLogInterface>({"StartFormat=%a", "Filename=" + Path("ansi.log")});
  AddOutput<TFileLogInterface>({"StartFormat=%a", "Filename=" + Path("utf8.log"), "UTF8Encoding=on"});
  // The file is made after the outputs were added and before the first event. Its line survives,
  // so the output appends to whatever is there.
  QFile existing(Path("ansi.log"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("earlier\r\n");
  existing.close();
  Start(fOpener, "{U1}");
  // Windows-1252 has one byte for each of these characters: F6 for ö, 96 for the dash and 80 for
  // €. The escapes work because a hex escape ends at the first character that is no hex digit,
  // here "r", a blank and "\r"; a letter from a to f behind one would be swallowed.
  EXPECT_EQ(FileBytes("ansi.log"), QByteArray("earlier\r\nMot\xF6rhead \x96 \x80\r\n"));
  // Compared byte for byte, so the file starts without a byte order mark.
  EXPECT_EQ(FileBytes("utf8.log"), QString::fromUtf8("Motörhead – €\r\n").toUtf8());
}

TEST_F(FileLogInterface, AFileNameTemplateStartsANewFileEachDay) {
  // The placeholders are resolved at each write and not when the output is added; otherwise the
  // second line would land in the first file.
  AddOutput<TFileLogInterface>({"StartFormat=%b", "Filename=" + Path("%Y-%M-%D.log")});
  Start(fOpener, "{U1}");
  // One day in milliseconds, which moves the clock from 15 to 16 January.
  fClock.Advance(24 * 3600 * 1000);
  Start(fCloser, "{U2}");
  EXPECT_EQ(FileBytes("2024-01-15.log"), "Opener\r\n");
  EXPECT_EQ(FileBytes("2024-01-16.log"), "Closer\r\n");
}

TEST_F(FileLogInterface, AMissingFolderIsReportedAtEveryEventWhileTheOthersStillWrite) {
  // The failing output is added first, so the second one shows that the loop over the outputs goes
  // on after an error.
  AddOutput<TFileLogInterface>({"StartFormat=%b", "Filename=" + Path("missing/play.log")});
  AddOutput<TFileLogInterface>({"StartFormat=%b", "Filename=" + Path("play.log")});
  Start(fOpener, "{U1}");
  Start(fCloser, "{U2}");
  EXPECT_EQ(FileBytes("play.log"), "Opener\r\nCloser\r\n");
  const QStringList errors = LoggingErrors();
  // One error for each of the two starts: a failure neither switches the output off nor is
  // reported just once.
  ASSERT_EQ(errors.size(), 2);
  EXPECT_TRUE(errors[0].startsWith("Error:Logging error (Log file (" + Path("missing/play.log") + ")): "))
      << errors[0].toStdString();
  EXPECT_FALSE(QDir(Path("missing")).exists());
}

TEST_F(FileLogInterface, ASystemLogFileCopiesTheChosenCategoriesWhileOnAir) {
  AddOutput<TSystemLogFileLogInterface>({"Filename=" + Path("system.log"), "Categories=Warning,Error"});
  // "Options=-" removes the on-air condition, so this file also gets the line written off air.
  AddOutput<TSystemLogFileLogInterface>(
      {"Filename=" + Path("always.log"), "Categories=Warning", "Options=-", "UTF8Encoding=on"});
  // The line break inside the message becomes one blank, so a message cannot look like two entries
  // in the file.
  SystemLine(lcWarning, QString::fromUtf8("Fader 2 – open\r\nfaked line"));
  SystemLine(lcInfo, "not copied");
  fPlayout->SetOnAir(false);
  SystemLine(lcWarning, "off air");
  EXPECT_EQ(FileBytes("system.log"), QByteArray("2024-01-15 12:00:00\tWarning\tFader 2 \x96 open faked line\r\n"));
  EXPECT_EQ(FileBytes("always.log"),
            QString::fromUtf8("2024-01-15 12:00:00\tWarning\tFader 2 – open faked line\r\n"
                              "2024-01-15 12:00:00\tWarning\toff air\r\n")
                .toUtf8());
}
