#pragma once

#include "Classes/Instance/IDBConnection.h"
#include "Classes/Instance/TBaseMainWindow.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QStringList>

#include <functional>

class TSystemLogEcho;

// The skeleton of a front end without a display that works on one database: it connects the
// database (ConnectHeadlessDatabase), starts its work, waits for SIGTERM or SIGINT, stops the work
// and ends; its lines go to the system log, echoed on the standard error output, the last of them
// still written when it ends. A database that cannot be connected is logged as "<name>: <reason>"
// and ends the program with 1.
class THeadlessDatabaseMainWindow : public TBaseMainWindow {
public:
  // The front-end argument that picks the run without a window of a front end that has both.
  static constexpr const char* kHeadlessArgument = "-headless";
  // Whether the front-end arguments ask for the run without a window.
  static bool RunsHeadless(const QStringList& iParameters);

  ~THeadlessDatabaseMainWindow() override;

  int Run(const Ref<IStrings>& iParameters) final;

protected:
  // iLoginOption and iAccepts choose the database.
  THeadlessDatabaseMainWindow(const TMainWindowArguments& iArguments, const TMainWindowClass& iClass,
                              TDBOption iLoginOption, std::function<bool(const Ref<IDBConnection>&)> iAccepts);

  void InstanceCreated() override;
  // The front end's name, which heads the error of a failed connection.
  virtual QString DisplayName() = 0;
  // Starts the work on the connected database; false (having logged why) ends the program with 1.
  virtual bool Start(const Ref<IDBConnection>& iDatabase) = 0;
  // Ends the work before the program does.
  virtual void Stop() = 0;
  void SystemLog(TLogCategory iCategory, const QString& iText);

private:
  const TDBOption fLoginOption;
  const std::function<bool(const Ref<IDBConnection>&)> fAccepts;
  Ref<TSystemLogEcho> fLogEcho;
};
