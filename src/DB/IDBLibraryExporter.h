#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

class IDBConnection;
class IPersistentArray;
class IProgressIndicator;
class IStrings;

// A writer of the library's items into another system's format, registered in the class factory
// under this GUID; the database window offers every registered one under "Select Export Format".
class IDBLibraryExporter : public virtual IInterface {
public:
  static constexpr TGUID IID = "{C961AA37-0D69-4FE4-813F-C9265FDE6AED}"_guid;

  // Takes the stored settings (name=value lines), may ask the user in a dialog of its own and
  // writes the choices back; true when the export may go on. Main thread.
  virtual bool SetupInteractive(const Ref<IStrings>& ioSettings) = 0;
  // Writes the items (answer objects of "/items") to the file of the setting "Filename"; iProgress
  // may be empty. Nothing is written when it fails or is cancelled.
  virtual void ExportItems(const Ref<IDBConnection>& iDatabase, const Ref<IPersistentArray>& iItems,
                           const Ref<IStrings>& iSettings, const Ref<IProgressIndicator>& iProgress) = 0;
};
