#include "Classes/Instance/TBaseMainWindow.h"

#include "Classes/Instance/TInstanceData.h"
#include "Classes/Instance/TModuleRegistry.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <cstdio>

TBaseMainWindow::TBaseMainWindow(const TMainWindowArguments& iArguments, const TMainWindowClass& iClass)
    : fArguments(iArguments), fClass(iClass) {}

TBaseMainWindow::~TBaseMainWindow() {
  FinalizeInstance();
}

void TBaseMainWindow::FinalizeInstance() {
  if (fInstance) std::exchange(fInstance, {})->Finalize();
}

TInstanceArguments TBaseMainWindow::InstanceArguments() const {
  TInstanceArguments arguments;
  arguments.RootFolder = fArguments.RootFolder;
  arguments.ConfigParts = fClass.GetConfigParts();
  arguments.IconText = fArguments.IconText;
  arguments.InstanceName = fArguments.InstanceName;
  arguments.ModuleClasses = ModuleRegistry().Modules();
  return arguments;
}

Ref<IInstanceData> TBaseMainWindow::CreateInstance() {
  return TInstanceData::Create(InstanceArguments());
}

void TBaseMainWindow::StartInstance() {
  fInstance = CreateInstance();
  try {
    InstanceCreated();
    fInstance->Initialize();
  } catch (...) {
    // A failed start still stops what the modules loaded so far started.
    std::exchange(fInstance, {})->Finalize();
    throw;
  }
}

int TBaseMainWindow::ReportNotAvailable() const {
  std::fputs(qPrintable(FormatText(Translate("Mode \"%s\" is not available in this version or edition."),
                                   {fArguments.Mode}) +
                        QLatin1Char('\n')),
             stderr);
  return 1;
}
