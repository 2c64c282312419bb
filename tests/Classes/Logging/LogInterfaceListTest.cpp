/*
 * Tests how a logger treats its output interfaces: a failure in one becomes an error entry and
 * does not keep the line from the next, and interfaces can be made from numbered configuration
 * sections. The tests act on the logger, wait with Idle(), then compare the calls that each output
 * recorded with the entries and the file.
 */
#include "TLoggerTest.h"

#include <QFile>

#include <gtest/gtest.h>

TEST_F(TLoggerTest, FailingInterfaceIsReportedAndTheNextStillLogs) {
  CreateLogger("[SystemLogFile]\nFilename=" + TempPath("system.log").toUtf8() + "\n");
  const auto failing = AddInterface("Broken");
  failing->fFailStart = true;
  const auto next = AddInterface("Next");

  // The ticket stays in a variable because a temporary one would be released at once and add a
  // stop to the calls counted below.
  Ref<ILoggingTicket> ticket = fLogger->StartLog(MakeRef<TTestLogItem>(), 0, "");
  Idle();
  // The two calls are the start itself and the system line about the other interface's failure.
  ASSERT_EQ(next->Calls().size(), 2);
  EXPECT_TRUE(next->Calls()[0].startsWith("start item 0 0 "));
  EXPECT_EQ(EntryTexts(), QStringList({"Error: Logging error (Broken): disk full"}));
  EXPECT_EQ(fLogger->GetEntries()->GetEntryCount(lcError), 1);
  // A start that failed is an ordinary error: both outputs and the file get it.
  EXPECT_EQ(next->Calls().last(), "system Error Logging error (Broken): disk full");
  EXPECT_EQ(failing->Calls().last(), "system Error Logging error (Broken): disk full");
  EXPECT_EQ(QFile::exists(TempPath("system.log")), true);
}

TEST_F(TLoggerTest, InterfaceFailingOnASystemLineIsNotHandedItsOwnError) {
  CreateLogger("[SystemLogFile]\nFilename=" + TempPath("system.log").toUtf8() + "\n");
  const auto failing = AddInterface("Broken");
  failing->fFailSystem = true;
  const auto next = AddInterface("Next");

  fLogger->SystemLog(lcInfo, "hello", false);
  Idle();
  // The failure shows up as an entry only: neither interface gets it and the file keeps its one
  // line. Handing the error back to Broken would make it fail again and raise another.
  EXPECT_EQ(EntryTexts(), QStringList({"Info: hello", "Error: Logging error (Broken): no connection"}));
  EXPECT_EQ(failing->Calls(), QStringList({"system Info hello"}));
  EXPECT_EQ(next->Calls(), QStringList({"system Info hello"}));
  EXPECT_EQ(FileLines(TempPath("system.log")).size(), 1);
}

TEST_F(TLoggerTest, LoadConfigMakesInterfacesFromTheLoggingCategory) {
  CreateLogger({},
               "[LogInterface0]\nType=TESTLOG\nName=first\n"
               "[LogInterface1]\nType=NOSUCH\n"
               "[LogInterface2]\nName=untyped\n"
               "[LogInterface3]\nType=TESTLOG\nName=second\nEnabled=off\n");
  fLogger->LoadConfig();
  const Ref<ILogInterfaceList> list = fLogger->GetLogInterfaces();
  EXPECT_EQ(list->GetSectionPrefix(), "LogInterface");
  Idle();
  // Four sections give three items, so an index in the list is not a section number: "second"
  // comes from LogInterface3 and sits at index 2.
  ASSERT_EQ(list->GetCount(), 3) << EntryTexts().join('\n').toStdString();
  EXPECT_EQ(list->GetItem(0)->GetCaption(), "first");
  EXPECT_EQ(list->GetItem(2)->GetCaption(), "second");
  // The layers below the logger report into its system log.
  EXPECT_EQ(EntryTexts(), QStringList({"Error: Error creating object NOSUCH: Unknown class: NOSUCH"}));

  // Activation also covers an interface with Enabled=off: at index 2 GetActive() turns true while
  // GetEnabled() stays false.
  list->SetActive(true);
  EXPECT_TRUE(list->GetItem(0)->GetActive());
  EXPECT_TRUE(list->GetItem(2)->GetActive());
  EXPECT_FALSE(list->GetItem(2)->GetEnabled());
  list->SetActive(false);
  EXPECT_FALSE(list->GetItem(0)->GetActive());
}
