#pragma once

#include "Classes/Files/IFileData.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Objects/IUpdateObject.h"

// The running instance's way from a file name or URL to its bytes. One per instance; any thread.
class IFileManager : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{C2B0E6F4-19A8-4D3B-A7E5-60F4D8B21C93}"_guid;

  // Whether users open audio through the file manager at all; CreateFileDataForFile does not ask.
  virtual bool GetEnabled() = 0;
  virtual void SetEnabled(bool iValue) = 0;
  virtual TFileManagementOptions GetOptions() = 0;
  virtual void SetOptions(const TFileManagementOptions& iValue) = 0;
  // Local files up to this many kilobytes are copied into RAM; 0 or less: never.
  virtual int GetMemoryFileLimit() = 0;
  virtual void SetMemoryFileLimit(int iValue) = 0;
  // The shared file data for the name: a local path, "http:", "https:" or "ftp:" URL, or a
  // "dbserver:" name. Raises on an empty name, "ram:" names, unknown protocols, unresolvable names,
  // files that cannot be opened and failed FTP or HTTP transfers. The caller holds a reference.
  virtual Ref<IFileData> CreateFileDataForFile(const QString& iFilename) = 0;
};
