#pragma once

#include "modules/FileRecorder/IFileRecorderModule.h"
#include "Classes/Instance/TModule.h"

// The file recorder module (class ID "FileRecorder"): declares the record inputs
// "FileRecorder_Input1" .. "FileRecorder_Input8", keeps the instance's recording tasks and offers
// the start and stop actions.
class TFileRecorderModule : public TModule, public virtual IFileRecorderModule {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  using TModule::TModule;
  ~TFileRecorderModule() override;

  void Initialize() override;
  // Releasing the list ends the recordings still running.
  void Finalize() override;
  Ref<IFileRecorderTaskList> GetTasks() override;

private:
  Ref<IFileRecorderTaskList> fTasks;
};
