#include "Classes/Instance/TBaseMainWindow.h"

#include "Classes/Instance/TInstanceData.h"
#include "Classes/Instance/TModuleRegistry.h"
#include "Classes/Instance/TStderrSystemLog.h"

TBaseMainWindow::TBaseMainWindow(const TMainWindowArguments& iArguments, const TMainWindowClass& iClass)
    : fArguments(iArguments), fClass(iClass) {}

TBaseMainWindow::~TBaseMainWindow() {
  if (fInstance) fInstance->Finalize();
}

Ref<IInstanceData> TBaseMainWindow::CreateInstance() {
  TInstanceArguments arguments;
  arguments.RootFolder = fArguments.RootFolder;
  arguments.ConfigParts = fClass.GetConfigParts();
  arguments.IconText = fArguments.IconText;
  arguments.InstanceName = fArguments.InstanceName;
  arguments.ModuleClasses = ModuleRegistry().Modules();
  arguments.Log = MakeRef<TStderrSystemLog>();
  return TInstanceData::Create(arguments);
}

void TBaseMainWindow::StartInstance() {
  fInstance = CreateInstance();
  try {
    fInstance->Initialize();
  } catch (...) {
    // A failed start still stops what the modules loaded so far started.
    std::exchange(fInstance, {})->Finalize();
    throw;
  }
}
