#include "DBImporterTestWindow.h"
#include "ModalAnswer.h"

#include "modules/DBImporter/GUI/TDBImporterStatusModel.h"
#include "modules/DBImporter/IDBImporterFolder.h"
#include "modules/DBImporter/TDBImporter.h"
#include "modules/DBImporter/TDBImporterFolderList.h"

#include "DB/IDBImportSettings.h"
#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Config/IConfiguration.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class DBImporterWindowGui : public DBImporterTestWindow {
protected:
  void Drop(const QString& iName, const QByteArray& iBytes) {
    QFile file(fWatched + "/" + iName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(iBytes), iBytes.size());
  }
  int MemoCount(const QString& iPart) { return static_cast<int>(MemoLines().filter(iPart).size()); }
  // Waits until the first row's status starts with the text.
  bool FirstRowShows(const QString& iStatus) {
    return WaitFor([&] { return fForm->StatusModel().rowCount() > 0 && Cell(0, 2).startsWith(iStatus); });
  }
};

TEST(DBImporterStatusModel, EveryStateHasItsText) {
  struct TCase {
    TImportState State;
    const char* Expected;
  };
  const TCase cases[] = {
      {isWaiting, "Waiting..."},           {isReady, "Ready for upload"},
      {isConverting, "Converting..."},     {isUploading, "Uploading..."},
      {isDone, "Done, ID: 17"},            {isError, "Error: Disk full"},
      {isSkipped, "Skipped: Disk full"},
  };
  for (const TCase& test : cases) {
    TImportInfo entry;
    entry.State = test.State;
    entry.ID = "17";
    entry.ErrorMessage = "Disk full";
    EXPECT_EQ(TDBImporterStatusModel::StatusText(entry), test.Expected);
  }
}

// However many files the importer holds, the view shows the newest 200.
TEST(DBImporterStatusModel, TheViewShowsTheFirstTwoHundredEntries) {
  std::vector<TImportInfo> entries(TDBImporterStatusModel::kMaxRows + 5);
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i].Filename = QString("/in/%1.wav").arg(i);
  TDBImporterStatusModel model;
  model.SetEntries(entries);
  ASSERT_EQ(model.rowCount(), TDBImporterStatusModel::kMaxRows);
  EXPECT_EQ(model.data(model.index(0, 1)).toString(), "/in/0.wav");
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Date/Time");
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Filename");
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Status");
}

// A WAV is listed waiting from its discovery, ten seconds of the clock later it is imported and
// shows its item's ID; a file of another kind is never listed.
TEST_F(DBImporterWindowGui, AFileIsListedWaitingAndThenDone) {
  WatchFolder();
  TDBImporterMainForm& form = OpenForm();
  EXPECT_EQ(form.windowTitle(), "TrevalonDB Auto Importer");
  EXPECT_EQ(form.pcMain->tabText(0), "Status");
  EXPECT_EQ(form.pcMain->tabText(1), "Log");
  EXPECT_EQ(form.pcMain->tabText(2), "Monitored Folders");
  Drop("Song.wav", Tone());
  Drop("notes.txt", "not audio");
  Pass(TDBImporter::kPassIntervalMSecs);
  ASSERT_TRUE(FirstRowShows("Waiting..."));
  EXPECT_EQ(Cell(0, 0), FormatDateTimeEx("ddddd ttttt", fClock.Now()));
  EXPECT_EQ(Cell(0, 1), fWatched + "/Song.wav");
  Pass(TDBImporter::kReadyAfterMSecs + 1);
  ASSERT_TRUE(FirstRowShows("Done, ID: 2")) << Cell(0, 2).toStdString();
  EXPECT_EQ(form.StatusModel().rowCount(), 1);
  EXPECT_FALSE(QFile::exists(fWatched + "/Song.wav"));
  EXPECT_EQ(StoredItems(), 2);
  ASSERT_TRUE(WaitFor([&] { return MemoCount("Song.wav: done, ID: 2") == 1; }));
  EXPECT_EQ(MemoCount("notes.txt"), 0);
}

// A file that fails shows the error and is tried again a minute of the clock later; one the library
// already holds under the skip policy shows why it was skipped.
TEST_F(DBImporterWindowGui, FailuresShowTheirReason) {
  struct TCase {
    const char* Name;
    const char* File;
    const char* Storage;
    const char* Status;
  };
  const TCase cases[] = {
      {"failed", "Lost.wav", "9", "Error: "},
      {"skipped", "tone.wav", "1", "Skipped: File already exists in database: "},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    WatchFolder([&](IDBImporterFolder& ioFolder) {
      ioFolder.GetImportSettings()->SetStorage(test.Storage);
      ioFolder.GetImportSettings()->SetOverwritePolicy(opSkip);
    });
    TDBImporterMainForm& form = OpenForm();
    Drop(test.File, Tone());
    Pass(TDBImporter::kPassIntervalMSecs);
    Pass(TDBImporter::kReadyAfterMSecs + 1);
    ASSERT_TRUE(FirstRowShows(test.Status)) << Cell(0, 2).toStdString();
    EXPECT_GT(Cell(0, 2).size(), QString(test.Status).size());
    const QString uploading = QString(test.File) + ": uploading";
    ASSERT_TRUE(WaitFor([&] { return MemoCount(uploading) == 1; }));
    // Tried again a minute later only when it failed; a skipped file waits for a change.
    Pass(TDBImporter::kRetryAfterMSecs);
    Pass(TDBImporter::kReadyAfterMSecs + 1);
    const int attempts = QString(test.Status).startsWith("Error") ? 2 : 1;
    ASSERT_TRUE(WaitFor([&] { return MemoCount(uploading) == attempts && FirstRowShows(test.Status); }))
        << MemoLines().join('\n').toStdString();
    EXPECT_EQ(form.StatusModel().rowCount(), 1);
    fForm.reset();
    QFile::remove(fWatched + "/" + test.File);
  }
}

// Closing while the monitor thread imports and logs waits for the file under way, not for the
// others that are ready: the thread never waits for the window.
TEST_F(DBImporterWindowGui, ClosingWaitsOnlyForTheFileUnderWay) {
  WatchFolder();
  for (const char* name : {"A.wav", "B.wav", "C.wav"}) Drop(name, Tone());
  TDBImporterMainForm& form = OpenForm(true);
  TDBImporter& importer = form.Importer();
  std::atomic<int> held{0};
  const TDBImporter::TRemoveFile remove = TDBImporter::DefaultRemoveFile();
  importer.SetRemoveFile([&](const QString& iFilename) {
    ++held;
    while (!importer.Stopping()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return remove(iFilename);
  });
  // The monitor thread's passes come as the clock moves on, until one holds its first file.
  ASSERT_TRUE(WaitFor([&] {
    if (held == 0) fClock.Advance(1000);
    return held == 1;
  }));
  fForm.reset();
  EXPECT_EQ(held, 1);
  EXPECT_EQ(StoredItems(), 3 - 1);
  EXPECT_EQ(QDir(fWatched).entryList(QDir::Files).size(), 2);
}

// The memo keeps the last 50 lines, the log file gets every line; a log file that cannot be written
// is reported in the memo only.
TEST_F(DBImporterWindowGui, TheLogKeepsFiftyLinesAndTheFileEveryLine) {
  struct TCase {
    const char* Name;
    QString File;
    bool Writable;
  };
  const TCase cases[] = {
      {"writable", TempPath("importer.log"), true},
      {"unwritable", TempPath("missing/folder/importer.log"), false},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    TDBImporterMainForm& form = OpenForm();
    form.SetLogFile(test.File);
    for (int i = 1; i <= 55; ++i) form.AddLogLine(QString("line %1").arg(i));
    ASSERT_TRUE(WaitFor([&] { return MemoLines().filter("line 55").size() == 1; }));
    const QStringList memo = MemoLines();
    ASSERT_EQ(memo.size(), TDBImporterMainForm::kMaxLogLines);
    QFile file(test.File);
    if (test.Writable) {
      EXPECT_TRUE(memo.first().endsWith(": line 6")) << memo.first().toStdString();
      EXPECT_TRUE(memo.last().endsWith(": line 55"));
      EXPECT_TRUE(memo.last().startsWith(FormatDateTimeEx("ddddd tt", fClock.Now()) + ": "));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
      ASSERT_EQ(lines.size(), 55);
      EXPECT_TRUE(lines.first().endsWith(": line 1"));
    } else {
      EXPECT_TRUE(memo.last().startsWith("Error writing to log file " + test.File + ": ")) << memo.last().toStdString();
      EXPECT_TRUE(memo[memo.size() - 2].endsWith(": line 55"));
      EXPECT_FALSE(file.exists());
      EXPECT_TRUE(LogLines().filter("Error writing to log file").isEmpty());
    }
    fForm.reset();
    EXPECT_EQ(fInstance->GetConfig()->ReadString("dbimporter", "Options", "Logfile", {}), test.File);
  }
}

// Closing asks "Exit Auto Importer?" with No as the default, then the shutdown password; the
// folders are written when the window goes.
TEST_F(DBImporterWindowGui, ClosingAsksAndThenTheShutdownPassword) {
  fInstance->GetConfig()->WritePassword("passwords", "Passwords", "Shutdown", "secret");
  WatchFolder();
  TDBImporterMainForm& form = OpenForm();
  struct TCase {
    const char* Name;
    bool Yes;
    const char* Password;
    bool Closes;
  };
  const TCase cases[] = {
      {"no", false, nullptr, false},
      {"wrong password", true, "wrong", false},
      {"right password", true, "secret", true},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    QString question;
    QString defaultButton;
    bool wrong = false;
    std::function<void(QWidget*)> answer = [&](QWidget* iDialog) {
      if (auto* box = qobject_cast<QMessageBox*>(iDialog)) {
        if (question.isEmpty()) {
          question = box->text();
          defaultButton = box->defaultButton() ? box->defaultButton()->text().remove('&') : QString();
          ClickButton(iDialog, test.Yes ? "Yes" : "No");
          if (test.Yes) AnswerNextModal(answer);
        } else {
          // "Invalid password. Try again.", then the next entry is cancelled.
          wrong = true;
          ClickButton(iDialog, "OK");
          AnswerNextModal([](QWidget* iNext) { static_cast<QDialog*>(iNext)->reject(); });
        }
        return;
      }
      iDialog->findChild<QLineEdit*>("edPassword")->setText(test.Password);
      ClickButton(iDialog, "OK");
      if (QString(test.Password) != "secret") AnswerNextModal(answer);
    };
    AnswerNextModal(answer);
    form.close();
    EXPECT_EQ(question, "Exit Auto Importer?");
    EXPECT_EQ(defaultButton, "No");
    EXPECT_EQ(wrong, QString(test.Password) == "wrong");
    EXPECT_EQ(form.isVisible(), !test.Closes);
  }
  form.Folders()->GetFolder(0)->SetDBFolder("7");
  fForm.reset();
  const Ref<TDBImporterFolderList> stored = MakeRef<TDBImporterFolderList>(fInstance);
  stored->SetConfig(fInstance->GetConfig()->ReadMultiSectionValues("dbimporter", fDatabase->GetUniqueID() + "_Folder"));
  ASSERT_EQ(stored->GetCount(), 1);
  EXPECT_EQ(stored->GetFolder(0)->GetFolder(), fWatched);
  EXPECT_EQ(stored->GetFolder(0)->GetDBFolder(), "7");
}

}  // namespace
