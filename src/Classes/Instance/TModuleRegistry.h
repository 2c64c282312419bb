#pragma once

#include <QString>

#include <mutex>
#include <vector>

class TInstanceObjectClass;
struct TMainWindowClass;

// The module classes of the program in registration order: the order in which an instance loads
// them and the reverse of the order in which it finalises them. Filled once at start-up by the one
// hand-kept list of modules (RegisterTrevalonModules), never reordered or shortened.
class TModuleRegistry {
public:
  void RegisterModule(const TInstanceObjectClass& iModuleClass);
  std::vector<const TInstanceObjectClass*> Modules() const;

  struct TFrontEnd {
    QString Mode;
    // None when the front end's code is not part of the program.
    const TMainWindowClass* WindowClass = nullptr;
    int Priority = 0;
  };
  // The front end of the mode (exact comparison, first declaration wins); with an empty mode the
  // one of highest priority (a later one only when strictly higher; priorities below 0 are never
  // chosen). False when no module declares one.
  bool FindMainWindowClass(const QString& iMode, TFrontEnd& oFrontEnd) const;

private:
  mutable std::mutex fMutex;
  std::vector<const TInstanceObjectClass*> fModules;
};

// The registration list of the process.
TModuleRegistry& ModuleRegistry();
