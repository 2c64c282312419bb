#pragma once

#include "Classes/Instance/TBaseMainWindow.h"

class TSystemLogEcho;

// The automatic importer's front end ("-mode dbimporter"), without a display: connects the
// database (named as the first front-end argument, or the only enabled one that needs no login
// for the importer), watches the folders of the configuration (category "dbimporter", sections
// "<unique ID>_Folder<n>") until SIGTERM or SIGINT, and writes its log to the system log and,
// when "Options"/"Logfile" names one (a text template), to that file.
class TDBImporterMainWindow : public TBaseMainWindow {
public:
  static const TMainWindowClass& WindowClassInfo();

  explicit TDBImporterMainWindow(const TMainWindowArguments& iArguments);
  ~TDBImporterMainWindow() override;

  int Run(const Ref<IStrings>& iParameters) override;

protected:
  void InstanceCreated() override;

private:
  void WriteLogFile(const QString& iLine);

  Ref<TSystemLogEcho> fLogEcho;
  QString fLogFileTemplate;
};
