/*
 * Opens the node library on the first call of Shared and resolves its entries into a table of
 * function pointers that later calls return unchanged. A mutex covers the whole of Shared, so that
 * callers on several threads never see a half-filled table.
 */
#include "modules/MambaNet/TMambaNetLibrary.h"

#include <memory>
#include <mutex>

#include <dlfcn.h>

namespace {

template <class T>
void Lookup(void* iLibrary, const char* iName, T& oFunction) {
  oFunction = reinterpret_cast<T>(dlsym(iLibrary, iName));
}

}  // namespace

const TMambaNetLibrary* TMambaNetLibrary::Shared(QString* oError) {
  static std::mutex mutex;
  static std::unique_ptr<TMambaNetLibrary> library;
  static QString failure;
  std::lock_guard guard(mutex);
  // A failed open is remembered by its text and not tried again in this process; later callers get
  // the same text.
  if (!library && failure.isEmpty()) {
    // Kept open for the life of the process: running nodes call back into it.
    if (void* handle = dlopen("libmbn.so", RTLD_NOW | RTLD_LOCAL)) {
      library = std::make_unique<TMambaNetLibrary>();
      Lookup(handle, "mbnTCPOpen", library->TCPOpen);
      Lookup(handle, "mbnUDPOpen", library->UDPOpen);
      Lookup(handle, "mbnEthernetOpen", library->EthernetOpen);
      Lookup(handle, "mbnInit", library->Init);
      Lookup(handle, "mbnStartInterface", library->StartInterface);
      Lookup(handle, "mbnFree", library->Free);
      Lookup(handle, "mbnEthernetIFList", library->EthernetIFList);
      Lookup(handle, "mbnEthernetIFFree", library->EthernetIFFree);
    } else {
      failure = QString::fromLocal8Bit(dlerror());
    }
  }
  if (!library && oError) *oError = failure;
  return library.get();
}
