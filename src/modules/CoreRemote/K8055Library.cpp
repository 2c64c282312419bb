/*
 * Holds the process-wide K8055 library; a null pointer given to SetK8055Library brings back a new
 * hidraw one.
 */
#include "modules/CoreRemote/IK8055Library.h"

#include "modules/CoreRemote/TK8055HidrawLibrary.h"

namespace {

std::shared_ptr<IK8055Library>& Installed() {
  static std::shared_ptr<IK8055Library> library = std::make_shared<TK8055HidrawLibrary>();
  return library;
}

}  // namespace

IK8055Library& K8055Library() {
  return *Installed();
}

std::mutex& K8055LibraryLock() {
  static std::mutex lock;
  return lock;
}

// Takes K8055LibraryLock itself, which is not recursive: calling this while holding it deadlocks.
void SetK8055Library(std::shared_ptr<IK8055Library> iLibrary) {
  std::lock_guard lock(K8055LibraryLock());
  Installed() = iLibrary ? std::move(iLibrary) : std::make_shared<TK8055HidrawLibrary>();
}
