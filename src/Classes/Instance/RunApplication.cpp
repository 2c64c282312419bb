#include "Classes/Instance/RunApplication.h"

#include "Classes/Base/FileSystem.h"
#include "Classes/Base/ProgramVersion.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/UserFolders.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Config/TLocalSettings.h"
#include "Classes/Instance/CommandLine.h"
#include "Classes/Instance/LocalStartup.h"
#include "Classes/Instance/TBaseMainWindow.h"
#include "Classes/Instance/TModuleRegistry.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

#include <libintl.h>

namespace {

void ShowStartupMessage(const QString& iText) {
  std::fputs(qPrintable(iText + QLatin1Char('\n')), stderr);
}

QStringList ArgumentsOf(int iArgc, char** iArgv) {
  QStringList arguments;
  for (int i = 0; i < iArgc; ++i) arguments.append(QString::fromLocal8Bit(iArgv[i]));
  return arguments;
}

}  // namespace

QString DefaultRootFolder() {
  const QString programFolder = GetProgramDirectory();
  if (QDir(programFolder + QStringLiteral("config")).exists()) return programFolder;
  return GetUserFolder(ufAppData) + QStringLiteral("/Trevalon/") + FormatProgramVersion(false, false) +
         QLatin1Char('/');
}

namespace {

int StartApplication(int& ioArgc, char** iArgv, const TModuleRegistry& iModules,
                     const TCreateApplication& iCreateApplication) {
  const TLocalStartup local =
      TLocalStartup::Read(GetProgramDirectory() + QString::fromLatin1(TLocalSettings::kFileName));
  textdomain(kTextDomain);
  if (!local.LanguageFolder.isEmpty())
    bindtextdomain(kTextDomain, local.LanguageFolder.toLocal8Bit().constData());

  TStartupOptions options;
  options.Mode = local.Mode;
  ParseCommandLine(ArgumentsOf(ioArgc, iArgv), options);
  SleepBeforeStart(options.SleepSeconds);

  QString rootFolder = options.RootFolder;
  if (rootFolder.isEmpty()) rootFolder = local.RootFolder;
  if (rootFolder.isEmpty()) rootFolder = DefaultRootFolder();
  if (!rootFolder.endsWith(QLatin1Char('/'))) rootFolder += QLatin1Char('/');
  if (!QDir().mkpath(rootFolder)) {
    ShowStartupMessage(FormatText(Translate("Fatal: Unable to create root folder %s"), {rootFolder}));
    return 1;
  }
  if (!QDir().mkpath(rootFolder + QStringLiteral("config"))) {
    ShowStartupMessage(FormatText(Translate("Fatal: Unable to create config folder %s"),
                                  {rootFolder + QStringLiteral("config")}));
    return 1;
  }

  // The catalogues follow the language from now on (gettext reads it for every lookup).
  if (const QString language = local.LanguageFor(rootFolder); !language.isEmpty())
    qputenv("LANGUAGE", language.toLocal8Bit());

  // A front end whose code is not part of the program is as unavailable as an unknown one.
  TModuleRegistry::TFrontEnd frontEnd;
  if (!iModules.FindMainWindowClass(options.Mode, frontEnd) || !frontEnd.WindowClass) {
    const QString mode = options.Mode.isEmpty() ? frontEnd.Mode : options.Mode;
    ShowStartupMessage(
        FormatText(Translate("Mode \"%s\" is not available in this version or edition."), {mode}));
    return 1;
  }

  QStringList parameters;
  for (int i = 0; i < options.Parameters->GetCount(); ++i) parameters.append(options.Parameters->GetItem(i));
  const std::unique_ptr<QCoreApplication> application =
      iCreateApplication(ioArgc, iArgv, frontEnd.WindowClass->NeedsDisplay.For(parameters));
  const std::unique_ptr<TBaseMainWindow> mainWindow = frontEnd.WindowClass->Create(
      {rootFolder, options.Mode, options.IconText, options.InstanceName, parameters});
  return mainWindow->Run(options.Parameters);
}

}  // namespace

int RunApplication(int& ioArgc, char** iArgv, const TModuleRegistry& iModules,
                   const TCreateApplication& iCreateApplication) {
  // Every failure of the start-up (settings that cannot be read, a language file that is a folder,
  // an instance that cannot start) ends here, never in std::terminate.
  try {
    return StartApplication(ioArgc, iArgv, iModules, iCreateApplication);
  } catch (const std::exception& e) {
    ShowStartupMessage(FormatText(Translate("Fatal: %s"), {QString::fromUtf8(e.what())}));
  } catch (...) {
    ShowStartupMessage(FormatText(Translate("Fatal: %s"), {QStringLiteral("unknown error")}));
  }
  return 1;
}
