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
  static constexpr TGUID IID = "{8C2F4B61-0D3E-4A97-B5E8-6F1A2D7C9E34}"_guid;

  // Takes the stored settings (name=value lines), may ask the user in a dialog of its own and
  // writes the choices back; true when the export may go on. Main thread.
  virtual bool SetupInteractive(const Ref<IStrings>& ioSettings) = 0;
  // Writes the items (answer objects of "/items") with the settings.
  virtual void ExportItems(const Ref<IDBConnection>& iDatabase, const Ref<IPersistentArray>& iItems,
                           const Ref<IStrings>& iSettings, const Ref<IProgressIndicator>& iProgress) = 0;
};
