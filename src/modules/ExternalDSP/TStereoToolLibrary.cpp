/*
 * Opens a shared library with dlopen and fills a table of C function pointers by symbol name.
 * Callers go through Shared(), which builds a candidate under a mutex and keeps it only when it
 * can process audio.
 */
#include "modules/ExternalDSP/TStereoToolLibrary.h"

#include "Classes/Base/FileSystem.h"

#include <QFile>

#include <memory>
#include <mutex>

#include <dlfcn.h>

namespace {

template <class T>
void Lookup(void* iLibrary, const char* iName, T& oFunction) {
  // dlsym gives null for a symbol the library does not export, and Loaded() relies on exactly
  // that.
  oFunction = reinterpret_cast<T>(dlsym(iLibrary, iName));
}

}  // namespace

QString TStereoToolLibrary::DefaultPath() {
  return GetProgramDirectory() + QStringLiteral("plugins/generic_stereo_tool.so");
}

const TStereoToolLibrary* TStereoToolLibrary::Shared() {
  static std::mutex mutex;
  static std::unique_ptr<TStereoToolLibrary> library;
  std::lock_guard guard(mutex);
  if (!library) {
    auto candidate = std::make_unique<TStereoToolLibrary>(DefaultPath());
    // A failed candidate is destroyed here and library stays null, so the next call tries again; a
    // kept one is never replaced.
    if (candidate->Loaded()) library = std::move(candidate);
  }
  return library.get();
}

TStereoToolLibrary::TStereoToolLibrary(const QString& iPath) : fPath(iPath) {
  // Kept open for the life of the process: the table points into it.
  void* library = dlopen(QFile::encodeName(iPath).constData(), RTLD_NOW | RTLD_LOCAL);
  // The pointers keep their null initialisers, so Loaded() is false.
  if (!library) return;
  Lookup(library, "stereoTool_Create", Create);
  Lookup(library, "stereoTool_Process", Process);
  Lookup(library, "stereoTool_Delete", Delete);
  Lookup(library, "stereoTool_LoadPreset", LoadPreset);
  Lookup(library, "stereoTool_SetBuiltInPreset", SetBuiltInPreset);
  Lookup(library, "stereoTool_GetBuiltInPresetName", GetBuiltInPresetName);
  Lookup(library, "stereoTool_GUI_Create", GUICreate);
  Lookup(library, "stereoTool_GUI_Show", GUIShow);
  Lookup(library, "stereoTool_GUI_SetSize", GUISetSize);
  Lookup(library, "stereoTool_GUI_Delete", GUIDelete);
}
