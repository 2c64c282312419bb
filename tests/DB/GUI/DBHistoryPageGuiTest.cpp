/*
 * Checks the history page of a library item, its text report and the dialog that picks the
 * report's period, using plays logged through the library itself. SetUp sends the plays as
 * requests and then loads the page, so the tests see what the page got from the log. Label, Row
 * and Report rebuild the expected text apart from the page's own code; ReportLines is held against
 * them, and the export test then holds the written file against ReportLines. The dialog tests set
 * the fixture's clock and read the first and last day, with a TPeriodChoice carrying the choice
 * from one dialog to the next.
 */
#include "TDBItemPageGuiTest.h"

#include "DB/GUI/TDBHistoryEditPlaylistItemPageForm.h"
#include "DB/GUI/TSelectPeriodForm.h"

#include "ModalAnswer.h"

#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Base/FileSystem.h"
#include "Classes/Base/ShellOpen.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Formats/IPersistentStorage.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTreeWidget>

#include <gtest/gtest.h>

// The "History" tab: the plays of a library item from the play log, the period dialog and the
// play report.
class DBHistoryPageGui : public TDBItemPageGuiTest {
protected:
  void SetUp() override {
    TDBItemPageGuiTest::SetUp();
    // Play sends fItem with its requests, so the item has to exist before the first play is
    // logged.
    fItem = AddItem("Thunder 2", "AC/DC", 200, fRock);
    // A play that lasted no time, and two of 12.5 hours: 25 hours in all.
    Play("2024-05-14T10:00:00", "Studio A", 0, "p1");
    // 45000 seconds are 12:30:00. Two such plays make 90000 seconds, one day of 86400 plus 3600,
    // which the report writes as "1 days, 01:00:00".
    Play("2024-05-15T08:00:00", "Studio B", 45000, "p2");
    Play("2024-05-16T09:30:00", "Studio C", 45000, "p3");
    // The page is loaded after the plays are logged, because no test loads it a second time.
    fPage = std::make_unique<TDBHistoryEditPlaylistItemPageForm>(nullptr, fInstance);
    const Ref<IPlaylistItem> item = LibraryItem(fItem);
    fPage->LoadItem(item, {}, {}, item);
  }
  void TearDown() override {
    // The page was built on the fixture's instance, so it goes before the base class tears that
    // down.
    fPage.reset();
    TDBItemPageGuiTest::TearDown();
  }
  // Logs a start and then a stop that refers to the same play by item and PlaybackID. The IDs must
  // therefore differ between plays of the item.
  void Play(const QString& iTime, const QString& iStudio, double iDuration, const QString& iPlayback) {
    fLibrary->ProcessRequest("POST", "/playlistlog/start", {},
                             CreatePersistentObject()
                                 ->SetString("Station", "1")
                                 ->SetString("Item", fItem)
                                 ->SetString("Time", iTime)
                                 ->SetString("Studio", iStudio)
                                 ->SetString("PlaybackID", iPlayback),
                             {});
    // Zero still sends a stop, with Duration 0. A negative duration would leave the play without a
    // stop.
    if (iDuration >= 0)
      fLibrary->ProcessRequest("POST", "/playlistlog/stop", {},
                               CreatePersistentObject()
                                   ->SetString("Item", fItem)
                                   ->SetString("PlaybackID", iPlayback)
                                   ->SetNumber("Duration", iDuration),
                               {});
  }
  // Reads one column from the top row down, so the result also shows the current sort order.
  QStringList Column(int iColumn) {
    QStringList texts;
    for (int i = 0; i < fPage->vstHistory->topLevelItemCount(); ++i)
      texts.append(fPage->vstHistory->topLevelItem(i)->text(iColumn));
    return texts;
  }
  // The colon is added before padding and counts towards the 15 characters: "ID:" gets 12 blanks,
  // while "Total duration:" fills the width exactly. The negative width aligns to the left.
  static QString Label(const QString& iLabel, const QString& iValue) {
    return QString("%1 %2").arg(iLabel + ":", -15).arg(iValue);
  }
  // The duration comes in as text because the report shows "?" for a play of unknown length.
  // Padding fills a short column but does not cut a long one.
  static QString Row(const QString& iTime, const QString& iDuration, const QString& iStudio) {
    const TDateTime time = ISOToDateTime(iTime, 0);
    return QString("%1 %2 %3 %4")
        .arg(FormatDateTimeEx("ddddd (dddd)", time), -30)
        .arg(FormatDateTimeEx("tt", time), -15)
        .arg(iDuration, -20)
        .arg(iStudio);
  }
  // The number of plays and the total are passed in rather than worked out from iRows, so each
  // test states them itself.
  QStringList Report(const QString& iPeriod, const QStringList& iRows, int iPlays, const QString& iTotal) {
    QStringList lines{Label("ID", fItem),
                      Label("Artist", "AC/DC"),
                      Label("Title", "Thunder 2"),
                      "",
                      Label("Period", iPeriod),
                      "",
                      "",
                      QString("%1 %2 %3 %4")
                          .arg("Day", -30)
                          .arg("Start Time", -15)
                          .arg("On Air Duration", -20)
                          .arg("Studio"),
                      ""};
    lines << iRows << ""
          << "" << QString("%1 %2").arg("Total plays:", -15).arg(iPlays) << Label("Total duration", iTotal);
    return lines;
  }

  QString fItem;
  std::unique_ptr<TDBHistoryEditPlaylistItemPageForm> fPage;
};

TEST_F(DBHistoryPageGui, ListsThePlaysNewestFirstAndSortsByTheClickedColumn) {
  // The expected times go through the same formatter as the page's format, so the check does not
  // depend on how a date is written out.
  EXPECT_EQ(Column(0), (QStringList{FormatDateTimeEx("ddddd tt", EncodeDateTime(2024, 5, 16, 9, 30)),
                                    FormatDateTimeEx("ddddd tt", EncodeDateTime(2024, 5, 15, 8, 0)),
                                    FormatDateTimeEx("ddddd tt", EncodeDateTime(2024, 5, 14, 10, 0))}));
  // A play of unknown length shows no duration.
  EXPECT_EQ(Column(1), (QStringList{"12:30:00.000", "12:30:00.000", ""}));
  // The first click on another column sorts it ascending and the second turns it round. The list
  // starts as C, B, A, so the first click has to change the order to pass.
  fPage->HeaderClick(2);
  EXPECT_EQ(Column(2), (QStringList{"Studio A", "Studio B", "Studio C"}));
  fPage->HeaderClick(2);
  EXPECT_EQ(Column(2), (QStringList{"Studio C", "Studio B", "Studio A"}));
  fPage->ReleaseItem();
  EXPECT_EQ(fPage->vstHistory->topLevelItemCount(), 0);
}

TEST_F(DBHistoryPageGui, ReportOfAPeriod) {
  // The report runs from the oldest play to the newest, the reverse of the list. The play of no
  // length appears with "?": it counts as one of the three plays and adds nothing to the total.
  const QStringList all{Row("2024-05-14T10:00:00", "?", "Studio A"),
                        Row("2024-05-15T08:00:00", "12:30:00", "Studio B"),
                        Row("2024-05-16T09:30:00", "12:30:00", "Studio C")};
  EXPECT_EQ(fPage->ReportLines(true, 0, 0), Report("Entire period", all, 3, "1 days, 01:00:00"));
  const TDateTime first = EncodeDate(2024, 5, 14);
  // The last day counts in full: its value is midnight, yet the play at 08:00 on 15 May belongs to
  // the period and the one on 16 May does not. That leaves 45000 seconds, shown without a day
  // part.
  const TDateTime last = EncodeDate(2024, 5, 15);
  EXPECT_EQ(fPage->ReportLines(false, first, last),
            Report(FormatDateTimeEx("ddddd", first) + " to " + FormatDateTimeEx("ddddd", last), all.mid(0, 2),
                   2, "12:30:00"));
}

TEST_F(DBHistoryPageGui, ExportWritesTheReportAndOpensIt) {
  const QString opened = TempPath("opened.txt");
  // The opener is a shell script that appends its arguments to opened.txt, which lets the test see
  // what Export asked to be opened.
  const QString opener =
      WriteTempFile("opener.sh", QString("#!/bin/sh\necho \"$@\" >> \"%1\"\n").arg(opened).toUtf8());
  // The script is started as a program, so it needs the execute right, and the shell must be able
  // to read it.
  QFile::setPermissions(opener, QFile::ReadOwner | QFile::ExeOwner);
  const QString previousOpener = ShellOpener();
  SetShellOpener(opener);
  TPeriodChoice choice;
  // The answer is arranged before Export is called, because Export does not come back until its
  // dialog is closed. The cast relies on the period dialog being the next modal one.
  AnswerNextModal([](QWidget* iDialog) {
    static_cast<TSelectPeriodForm*>(iDialog)->cbPeriod->setCurrentIndex(spAll);
    ClickButton(iDialog, "OK");
  });
  fPage->Export(choice);
  QFile record(opened);
  // The script runs in its own process. The shell creates the file before echo writes to it, so
  // existence alone is not enough and the size is checked too.
  WaitFor([&] { return record.exists() && record.size() > 0; });
  // The opener is set outside the fixture, so it is put back before the first ASSERT, which could
  // leave the test early.
  SetShellOpener(previousOpener);
  const QString report = QDir(GetTempDirectory()).filePath("logexport.txt");
  ASSERT_TRUE(record.open(QIODevice::ReadOnly));
  EXPECT_EQ(record.readAll().trimmed(), report.toUtf8());
  QFile file(report);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
  // Text that ends in a line break splits into one extra empty string at the end, and just that
  // one is dropped.
  if (!lines.isEmpty() && lines.constLast().isEmpty()) lines.removeLast();
  EXPECT_EQ(lines, fPage->ReportLines(true, 0, 0));
  EXPECT_EQ(choice.Index, spAll);
}

TEST_F(DBHistoryPageGui, PeriodsAroundTheFifteenthOfMay) {
  fClock.SetNow(EncodeDateTime(2024, 5, 15, 12, 0));
  struct TCase {
    TSelectPeriod Period;
    TDateTime First;
    TDateTime Last;
  };
  // 15 May 2024 is a Wednesday, so this week runs from Monday the 13th to Sunday the 19th. May
  // lies in the second quarter, which makes the last quarter January to March.
  const TCase cases[] = {
      {spToday, EncodeDate(2024, 5, 15), EncodeDate(2024, 5, 15)},
      {spThisWeek, EncodeDate(2024, 5, 13), EncodeDate(2024, 5, 19)},
      {spThisMonth, EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 31)},
      {spThisQuarter, EncodeDate(2024, 4, 1), EncodeDate(2024, 6, 30)},
      {spThisYear, EncodeDate(2024, 1, 1), EncodeDate(2024, 12, 31)},
      {spYesterday, EncodeDate(2024, 5, 14), EncodeDate(2024, 5, 14)},
      {spLastWeek, EncodeDate(2024, 5, 6), EncodeDate(2024, 5, 12)},
      {spLastMonth, EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 30)},
      {spLastQuarter, EncodeDate(2024, 1, 1), EncodeDate(2024, 3, 31)},
      {spLastYear, EncodeDate(2023, 1, 1), EncodeDate(2023, 12, 31)},
  };
  TPeriodChoice choice;
  TSelectPeriodForm form(nullptr, fInstance, choice);
  // One form goes through the whole table, so each selection has to replace both days left by the
  // one before. The enum value serves as the index in the combo box, so the two orders must agree.
  for (const TCase& c : cases) {
    SCOPED_TRACE(form.cbPeriod->itemText(c.Period).toStdString());
    form.cbPeriod->setCurrentIndex(c.Period);
    EXPECT_EQ(form.GetFirstDay(), c.First);
    EXPECT_EQ(form.GetLastDay(), c.Last);
    EXPECT_FALSE(form.GetIsAll());
  }
  form.cbPeriod->setCurrentIndex(spAll);
  EXPECT_TRUE(form.GetIsAll());
}

TEST_F(DBHistoryPageGui, TheDialogRemembersTheLastChoice) {
  fClock.SetNow(EncodeDateTime(2024, 5, 15, 12, 0));
  TPeriodChoice choice;
  {
    TSelectPeriodForm form(nullptr, fInstance, choice);
    // A new TPeriodChoice opens the dialog on today.
    EXPECT_EQ(form.cbPeriod->currentIndex(), spToday);
    EXPECT_EQ(form.GetFirstDay(), EncodeDate(2024, 5, 15));
    form.cbPeriod->setCurrentIndex(spLastMonth);
    form.accept();
  }
  // The choice keeps the kind of period, not its days: last month meant April when it was picked
  // in May and means June now that the clock is in July.
  fClock.SetNow(EncodeDateTime(2024, 7, 10, 12, 0));
  {
    TSelectPeriodForm form(nullptr, fInstance, choice);
    EXPECT_EQ(form.cbPeriod->currentIndex(), spLastMonth);
    EXPECT_EQ(form.GetFirstDay(), EncodeDate(2024, 6, 1));
    EXPECT_EQ(form.GetLastDay(), EncodeDate(2024, 6, 30));
    // Editing a day by hand turns the selection into the custom period.
    form.dtpFirstDay->setDate(QDate(2024, 2, 3));
    EXPECT_EQ(form.cbPeriod->currentIndex(), spCustom);
    form.dtpLastDay->setDate(QDate(2024, 2, 9));
    form.accept();
  }
  // For a custom period the days themselves are kept, here 3 to 9 February.
  TSelectPeriodForm form(nullptr, fInstance, choice);
  EXPECT_EQ(form.cbPeriod->currentIndex(), spCustom);
  EXPECT_EQ(form.GetFirstDay(), EncodeDate(2024, 2, 3));
  EXPECT_EQ(form.GetLastDay(), EncodeDate(2024, 2, 9));
}
