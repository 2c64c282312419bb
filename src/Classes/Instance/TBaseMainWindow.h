#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Instance/TMainWindowClass.h"

#include <memory>

class IInstanceData;
class IStrings;
class TModuleRegistry;
struct TInstanceArguments;

// Base of the front ends: creates the running instance, initialises it, runs the front end and
// finalises the instance when destroyed. Create main windows with CreateMainWindow.
class TBaseMainWindow {
public:
  virtual ~TBaseMainWindow();
  TBaseMainWindow(const TBaseMainWindow&) = delete;
  TBaseMainWindow& operator=(const TBaseMainWindow&) = delete;

  // Runs the front end with the command line's other arguments until it ends; the process's exit
  // code.
  virtual int Run(const Ref<IStrings>& iParameters) = 0;

  const Ref<IInstanceData>& Instance() const { return fInstance; }
  const TMainWindowArguments& Arguments() const { return fArguments; }

  // A new main window of type T with its instance created and initialised.
  template <class T>
  static std::unique_ptr<TBaseMainWindow> CreateMainWindow(const TMainWindowArguments& iArguments) {
    std::unique_ptr<TBaseMainWindow> window = std::make_unique<T>(iArguments);
    window->StartInstance();
    return window;
  }

protected:
  TBaseMainWindow(const TMainWindowArguments& iArguments, const TMainWindowClass& iClass);

  // The instance of the front end; playout front ends create a playout instance.
  virtual Ref<IInstanceData> CreateInstance();
  // What the instance is created with: the front end's root folder, names and configuration parts,
  // and every registered module.
  TInstanceArguments InstanceArguments() const;
  // Runs between the instance's creation and its initialisation.
  virtual void InstanceCreated() {}
  // Finalises and releases the instance once; main windows that must act after the finalisation
  // call it in their own destructor.
  void FinalizeInstance();
  const TMainWindowClass& WindowClass() const { return fClass; }
  // For a front end whose window is not part of this version: says so on the standard error output
  // as the start-up does for an unknown mode; the exit code 1.
  int ReportNotAvailable() const;

private:
  void StartInstance();

  const TMainWindowArguments fArguments;
  const TMainWindowClass& fClass;
  Ref<IInstanceData> fInstance;
};
