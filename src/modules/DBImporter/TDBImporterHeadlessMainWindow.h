#pragma once

#include "DB/THeadlessDatabaseMainWindow.h"

#include <memory>

class TDBImporter;

// The automatic importer without a display ("-mode dbimporter -headless"): connects the database
// (named as the first front-end argument, or the only enabled one that needs no login for the
// importer), watches the folders of the configuration (DBImporterSettings.h) until SIGTERM or
// SIGINT, and writes its log to the system log and, when "Options"/"Logfile" names one (a text
// template), to that file.
class TDBImporterHeadlessMainWindow : public THeadlessDatabaseMainWindow {
public:
  static const TMainWindowClass& WindowClassInfo();

  explicit TDBImporterHeadlessMainWindow(const TMainWindowArguments& iArguments);
  ~TDBImporterHeadlessMainWindow() override;

protected:
  QString DisplayName() override;
  bool Start(const Ref<IDBConnection>& iDatabase) override;
  void Stop() override;

private:
  QString fLogFileTemplate;
  std::unique_ptr<TDBImporter> fImporter;
};
