#pragma once

#include "GUI/TTrayMainForm.h"

#include "Classes/Base/Ref.h"

#include <QIcon>

#include <atomic>
#include <memory>
#include <mutex>

class IDBConnection;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeView;
class TDBImporter;
class TDBImporterFolderList;
class TDBImporterStatusModel;
class TEditDBImporterFoldersForm;

// The automatic importer's window on one library: page "Status" lists the files the importer has
// seen with their state, page "Log" its log (the last kMaxLogLines lines) with the log file's name
// template, page "Monitored Folders" the watched folders (DBImporterSettings.h), which the importer
// takes over at its next pass. The monitor thread only posts its log lines and changes to the
// window, so it never waits for the window; the log file is written on that thread too.
// Minimising hides the window in the desktop's tray where there is one. Closing asks, then the
// shutdown password (SIGTERM ends the application's event loop without asking). When the form
// goes, the monitor thread ends after the file under way and the settings are written. Main
// thread only, but for AddLogLine.
class TDBImporterMainForm : public TTrayMainForm {
public:
  static constexpr int kMaxLogLines = 50;

  static const TFormClass& FormClassInfo();
  // The importer's icon ("mainicon_02"): the application's and the tray's.
  static QIcon ImporterIcon();
  static QString Caption();

  TDBImporterMainForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase);
  ~TDBImporterMainForm() override;

  TDBImporter& Importer() const { return *fImporter; }
  const Ref<TDBImporterFolderList>& Folders() const { return fFolders; }
  TDBImporterStatusModel& StatusModel() const { return *fStatusModel; }

  // A line of the log, stamped now: appended to the log file at once, shown in the memo by the
  // main thread (with the error when the file could not be written). Any thread.
  void AddLogLine(const QString& iText);
  // The log file's name template as typed, written to the configuration; SetLogFile also makes it
  // the file written (as leaving the field does).
  void SetLogFile(const QString& iTemplate);
  void btnLogFileClick();

  QTabWidget* pcMain;
  QWidget* tsStatus;
  QTreeView* lvStatus;
  QWidget* tsLog;
  QLineEdit* edLogFile;
  QPushButton* btnLogFile;
  QPlainTextEdit* mmLog;
  QWidget* tsFolders;
  TEditDBImporterFoldersForm* fFoldersPage;

protected:
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;

private:
  void FoldersChanged();
  void RefreshStatus();

  const Ref<IDBConnection> fDatabase;
  Ref<TDBImporterFolderList> fFolders;
  TDBImporterStatusModel* fStatusModel;
  std::unique_ptr<TDBImporter> fImporter;
  std::mutex fLogFileMutex;
  QString fLogFileTemplate;
  // One refresh waits in the queue at most, however often the list changes meanwhile.
  std::atomic<bool> fRefreshPosted{false};
};
