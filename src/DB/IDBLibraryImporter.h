#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

#include <QString>

class IDBConnection;
class IPlaylist;
class IProgressIndicator;
class IStrings;

// A reader of another system's library file, registered in the class factory under this GUID.
class IDBLibraryImporter : public virtual IInterface {
public:
  static constexpr TGUID IID = "{3F7D9A25-6B18-4C0E-9D42-A5E1C8B07F63}"_guid;

  // One "description=mask" line per entry of the open dialog's filter.
  virtual Ref<IStrings> GetFileFilter() = 0;
  // Reads the file: items that update items of the library into oModified, the others into oNew.
  virtual void ImportFile(const Ref<IDBConnection>& iDatabase, const QString& iFilename,
                          const Ref<IPlaylist>& oModified, const Ref<IPlaylist>& oNew,
                          const Ref<IProgressIndicator>& iProgress) = 0;
};
