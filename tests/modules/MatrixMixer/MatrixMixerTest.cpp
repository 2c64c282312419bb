/*
 * Tests the matrix mixer, which keeps mix points: pairs of a record device and a playback device
 * written as "input > output". The fixture tests change points through fMixer or through text
 * commands, then compare two views of the result: the names from MixPoints() and the number of
 * running sources from fCounted->Uses(). The MixPointNames tests need no instance; they check how
 * a line is split into its two devices and how a file name from a command is turned into a path
 * inside the root folder.
 */
#include "TMatrixMixerTest.h"

#include "modules/MatrixMixer/MixPointNames.h"
#include "Classes/Base/Exception.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Objects/TRecordingObserver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class MatrixMixerTest : public TMatrixMixerTest {};

TEST_F(MatrixMixerTest, SetMixPointPlaysKnownDevicesAndNamesTheUnknownOne) {
  struct TCase {
    QString Input, Output, Error;
  };
  // Error decides the whole outcome of a case: empty means that the point must exist afterwards,
  // anything else that the set must throw this message. With both names unknown the record device
  // is the one reported.
  for (const TCase& c : std::vector<TCase>{
           {"NOAUDIO", "NOAUDIO", ""},
           {kCounted, "NOAUDIO", ""},
           {"MISSING", "NOAUDIO", "Invalid record device: MISSING"},
           {"NOAUDIO", "MISSING", "Invalid playback device: MISSING"},
           {"MISSING", "MISSING", "Invalid record device: MISSING"},
           // The engine's error: an input of another engine does not fit the output.
           {"OTHER", "NOAUDIO", "The record device is not compatible with this output device"},
       }) {
    SCOPED_TRACE((c.Input + " / " + c.Output).toStdString());
    // The cases share one mixer, so each starts without points; a point left by an earlier case
    // would show up in the MixPoints() comparison below.
    fMixer->SetAllMixPoints({});
    QString error;
    try {
      fMixer->SetMixPoint(c.Input, c.Output);
    } catch (const Exception& e) {
      error = e.Message();
    }
    EXPECT_EQ(error, c.Error);
    EXPECT_EQ(fMixer->HasMixPoint(c.Input, c.Output), c.Error.isEmpty());
    // A refused set must leave nothing behind, neither under its own name nor as another entry in
    // the list.
    EXPECT_EQ(MixPoints(), c.Error.isEmpty() ? QStringList{c.Input + " > " + c.Output} : QStringList{});
  }
}

TEST_F(MatrixMixerTest, ASourceRunsExactlyWhileItsMixPointExists) {
  struct TStep {
    const char* Operation;
    int Sources;
  };
  // The steps build on each other. Setting a point that exists starts no second source, and
  // deleting one that is gone is harmless. The last toggle creates the point again, so that
  // Finalize has a running source to end.
  for (const TStep& step : std::vector<TStep>{{"set", 1},
                                              {"set", 1},
                                              {"toggle", 0},
                                              {"toggle", 1},
                                              {"delete", 0},
                                              {"delete", 0},
                                              {"toggle", 1},
                                              {"finalize", 0}}) {
    SCOPED_TRACE(step.Operation);
    const QString operation = QString::fromLatin1(step.Operation);
    if (operation == "set") fMixer->SetMixPoint(kCounted, QStringLiteral("NOAUDIO"));
    if (operation == "toggle") fMixer->ToggleMixPoint(kCounted, QStringLiteral("NOAUDIO"));
    if (operation == "delete") fMixer->DeleteMixPoint(kCounted, QStringLiteral("NOAUDIO"));
    if (operation == "finalize") fMixer->Finalize();
    Play(20);
    EXPECT_EQ(fCounted->Uses(), step.Sources);
    // The counts are only 0 or 1, so the count also tells whether the point exists. After
    // "finalize" the mixer is still asked here and cleared once more in TearDown, so both calls
    // have to work on a finalized mixer.
    EXPECT_EQ(fMixer->HasMixPoint(kCounted, QStringLiteral("NOAUDIO")), step.Sources == 1);
  }
}

TEST_F(MatrixMixerTest, EveryChangeSendsTheChangeMessageAndAFailedSetNone) {
  TRecordingObserver changes{Ref<IInstanceData>(fInstance)};
  fMixer->AddObserver(changes.Handle());
  // Gives the total since the observer was added, not the messages of the last call. It waits
  // first, because a message still under way would be missed and then be counted for the next
  // step.
  const auto count = [&] {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    return int(changes.Messages().size());
  };
  fMixer->SetMixPoint(QStringLiteral("NOAUDIO"), QStringLiteral("NOAUDIO"));
  EXPECT_EQ(count(), 1);
  // The point exists already, so nothing changes and the total stays at 1. The toggle further down
  // removes the point, which is a change and makes it 2.
  fMixer->SetMixPoint(QStringLiteral("NOAUDIO"), QStringLiteral("NOAUDIO"));
  EXPECT_EQ(count(), 1);
  EXPECT_THROW(fMixer->SetMixPoint(QStringLiteral("MISSING"), QStringLiteral("NOAUDIO")), Exception);
  EXPECT_EQ(count(), 1);
  fMixer->ToggleMixPoint(QStringLiteral("NOAUDIO"), QStringLiteral("NOAUDIO"));
  EXPECT_EQ(count(), 2);
  // The observer is a local object while the mixer lives until TearDown, so it is taken off before
  // it goes out of scope.
  fMixer->RemoveObserver(changes.Handle());
}

TEST_F(MatrixMixerTest, AListReplacesTheMixPointsLineByLine) {
  // This point has to disappear with the new list. The list's line "NOAUDIO>NOAUDIO" must not
  // bring it back, as a ">" without blanks separates nothing.
  fMixer->SetMixPoint(QStringLiteral("NOAUDIO"), QStringLiteral("NOAUDIO"));
  const auto lines = MakeRef<TStringsAdapter>();
  lines->SetText(
      QStringLiteral("Studio > mic A > NOAUDIO\n"  // split at the last " > "
                     "no separator here\n"
                     "MISSING > NOAUDIO\n"
                     "OTHER > NOAUDIO\n"
                     "NOAUDIO>NOAUDIO\n"              // no blanks around ">"
                     "Studio > mic A   >\tNOAUDIO\n"  // the same point again
                     "\n"));
  // Lines that cannot be used are skipped without an exception: the one with no separator, the
  // unknown device, the device of the other engine and the empty line. The usable lines around
  // them still count.
  fMixer->SetAllMixPoints(lines);
  EXPECT_EQ(MixPoints(), QStringList{"Studio > mic A > NOAUDIO"});
  // Two lines of the list name this point with different blanks, yet it is one point with one
  // source.
  EXPECT_EQ(fCounted->Uses(), 1);
}

TEST(MixPointNames, LinesSplitAtTheirLastSeparator) {
  struct TCase {
    QString Line;
    bool Splits;
    QString Input, Output;
  };
  // A ">" separates only with a blank on both sides, and the last such one wins: "Mic 1 (USB) >
  // Out > Main" gives "Mic 1 (USB) > Out" and "Main". In the line with two ">" around a no-break
  // space, the second one splits, and trimming the left part "A > " with its no-break space leaves
  // "A >".
  for (const TCase& c : std::vector<TCase>{
           {"A > B", true, "A", "B"},
           {"Mic 1 (USB) > Out > Main", true, "Mic 1 (USB) > Out", "Main"},
           {"A   >  B C", true, "A", "B C"},
           {"A>B", false, "", ""},
           {"A >B", false, "", ""},
           {"", false, "", ""},
           {"A\t>\tB", true, "A", "B"},
           // Blanks are what trimming drops, so that every split name joins and splits again alike.
           {QStringLiteral("A\u00A0>\u00A0B"), true, "A", "B"},
           {QStringLiteral("A > \u00A0> B"), true, "A >", "B"},
           // Long runs of blanks around a ">" that separates nothing.
           {QString(30000, u' ') + QStringLiteral(">x") + QString(30000, u' ') + QStringLiteral(">y"), false, "", ""},
           {QStringLiteral("A") + QString(30000, u' ') + QStringLiteral("> B") + QString(30000, u' '), true, "A", "B"},
       }) {
    // Fresh strings for each case: where the line does not split, both must still be empty
    // afterwards.
    QString input, output;
    EXPECT_EQ(SplitMixPointName(c.Line, input, output), c.Splits) << c.Line.toStdString();
    EXPECT_EQ(input, c.Input);
    EXPECT_EQ(output, c.Output);
  }
}

TEST(MixPointNames, CommandFilesStayInsideTheRootFolder) {
  QTemporaryDir folder;
  const QString root = folder.filePath(QStringLiteral("station"));
  const QString config = root + QStringLiteral("/config");
  ASSERT_TRUE(QDir().mkpath(config + "/sub"));
  ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("elsewhere"))));
  // The link lies in the configuration folder but leads out of the root, so "link/points.txt"
  // looks like an inside path and must still be refused.
  ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("elsewhere")), config + "/link"));
  QFile target(folder.filePath(QStringLiteral("elsewhere/points.txt")));
  // Opening for writing creates the file, so "linked.txt" is a link to a file that exists outside
  // the root.
  ASSERT_TRUE(target.open(QIODevice::WriteOnly));
  ASSERT_TRUE(QFile::link(target.fileName(), config + "/linked.txt"));
  struct TCase {
    QString Name, File;
  };
  // Relative names start at the configuration folder. "../points.txt" climbs one level to the root
  // and is allowed, "../../points.txt" climbs out of it. "sub/../../../points.txt" goes down one
  // and up three, which also ends outside. The file and its folder need not exist: "other" is
  // never created. The root itself is no valid file, and an empty result means refused.
  for (const TCase& c : std::vector<TCase>{
           {"points.txt", config + "/points.txt"},
           {"sub/points.txt", config + "/sub/points.txt"},
           {"../points.txt", root + "/points.txt"},
           {root + "/other/points.txt", root + "/other/points.txt"},
           {"../../points.txt", ""},
           {"sub/../../../points.txt", ""},
           {folder.filePath(QStringLiteral("points.txt")), ""},
           {"/etc/passwd", ""},
           {root, ""},
           {"link/points.txt", ""},
           {"linked.txt", ""},
           {"", ""},
           {"   ", ""},
       }) {
    EXPECT_EQ(MixPointFileInRoot(root + "/", config + "/", c.Name), c.File) << c.Name.toStdString();
  }
}

// The commands read and write files in the configuration folder or elsewhere inside the root
// folder; anything else is refused with an error and leaves files and mix points alone.
TEST_F(MatrixMixerTest, CommandsKeepTheirFilesInsideTheRootFolder) {
  WriteTempFile(QStringLiteral("config/points.txt"), "Studio > mic A > NOAUDIO\nMISSING > NOAUDIO\n");
  // The folder has to be there before the case that saves to "data/saved.txt".
  ASSERT_TRUE(QDir().mkpath(TempPath(QStringLiteral("data"))));
  struct TCase {
    QString Command;
    QStringList MixPoints;
    QString WrittenFile;
    QString LogStart;
  };
  // Written as the program's string lists write files.
  const QByteArray saved = "Studio > mic A > NOAUDIO\r\n";
  // The order matters: the first LOAD creates the point that the later cases expect to keep, and
  // "LOAD saved.txt" reads what an earlier case wrote. A refused name, a missing file or a LOAD
  // without a name must not clear the points.
  for (const TCase& c : std::vector<TCase>{
           {"MATRIXMIXER LOAD points.txt", {"Studio > mic A > NOAUDIO"}, "", ""},
           {"MATRIXMIXER SAVE saved.txt", {"Studio > mic A > NOAUDIO"}, "config/saved.txt", ""},
           {"MATRIXMIXER SAVE " + TempPath("data/saved.txt"),
            {"Studio > mic A > NOAUDIO"},
            "data/saved.txt",
            ""},
           {"MATRIXMIXER SAVE ../../saved.txt",
            {"Studio > mic A > NOAUDIO"},
            "",
            "Error:Matrix mixer: refused the file \"../../saved.txt\""},
           {"MATRIXMIXER LOAD /etc/hostname",
            {"Studio > mic A > NOAUDIO"},
            "",
            "Error:Matrix mixer: refused the file \"/etc/hostname\""},
           {"MATRIXMIXER LOAD ../config/points.txt", {"Studio > mic A > NOAUDIO"}, "", ""},
           {"MATRIXMIXER LOAD missing.txt",
            {"Studio > mic A > NOAUDIO"},
            "",
            "Error:Matrix mixer: Cannot open file"},
           {"MATRIXMIXER LOAD saved.txt", {"Studio > mic A > NOAUDIO"}, "", ""},
           {"MATRIXMIXER LOAD", {"Studio > mic A > NOAUDIO"}, "", ""},
       }) {
    SCOPED_TRACE(c.Command.toStdString());
    // The log grows over all cases, so its length before the command marks where the lines of this
    // case begin.
    const qsizetype logged = LogLines().size();
    // Lists only the files directly in the temporary folder, without its subfolders. The allowed
    // saves go to "config" and "data", so this list must stay the same for every case.
    const QStringList files = QDir(TempPath()).entryList(QDir::Files);
    Execute(c.Command);
    EXPECT_EQ(MixPoints(), c.MixPoints);
    // A LOAD replaces the point by the same one, so the old source must have ended when the new
    // one runs; otherwise the count would be 2.
    EXPECT_EQ(fCounted->Uses(), 1);
    if (!c.WrittenFile.isEmpty()) {
      QFile file(TempPath(c.WrittenFile));
      EXPECT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_EQ(file.readAll(), saved);
    }
    EXPECT_EQ(QDir(TempPath()).entryList(QDir::Files), files);
    const QStringList lines = LogLines().mid(logged);
    // Without an expected error, other log lines are tolerated as long as none mentions the matrix
    // mixer. With one, the last new line has to be the error.
    if (c.LogStart.isEmpty())
      EXPECT_EQ(lines.filter(QStringLiteral("Matrix mixer")), QStringList{});
    else
      EXPECT_TRUE(!lines.isEmpty() && lines.constLast().startsWith(c.LogStart))
          << lines.join(u'\n').toStdString();
  }
}
