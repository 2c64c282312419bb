#pragma once

#include "DB/THeadlessDatabaseMainWindow.h"

#include <memory>

class TDBImporter;

// The automatic importer's front end ("-mode dbimporter"), without a display: connects the
// database (named as the first front-end argument, or the only enabled one that needs no login
// for the importer), watches the folders of the configuration (category "dbimporter", sections
// "<unique ID>_Folder<n>") until SIGTERM or SIGINT, and writes its log to the system log and,
// when "Options"/"Logfile" names one (a text template), to that file.
class TDBImporterMainWindow : public THeadlessDatabaseMainWindow {
public:
  static const TMainWindowClass& WindowClassInfo();

  explicit TDBImporterMainWindow(const TMainWindowArguments& iArguments);
  ~TDBImporterMainWindow() override;

protected:
  QString DisplayName() override;
  bool Start(const Ref<IDBConnection>& iDatabase) override;
  void Stop() override;

private:
  void WriteLogFile(const QString& iLine);

  QString fLogFileTemplate;
  std::unique_ptr<TDBImporter> fImporter;
};
