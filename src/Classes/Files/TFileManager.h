#pragma once

#include "Classes/Files/IFileManager.h"
#include "Classes/Files/TFileServices.h"
#include "Classes/Objects/TUpdateObject.h"

class IConfiguration;

// How the file manager copies files; read once when it is created.
struct TFileManagerSettings {
  bool Enabled = true;
  TFileManagementOptions Options{fmoCacheNetworkFiles};
  int MemoryFileLimit = 0;

  // From category "Trevalon", section "FileManagement", and the copy workers' priority from
  // "bass"/"General"/"FileCacheThreadPriority" into ioServices.
  static TFileManagerSettings Read(IConfiguration& iConfig, TFileServices& ioServices);
};

class TFileManager : public TUpdateObject, public virtual IFileManager {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TFileManager(const Ref<IInstanceData>& iInstance, const TFileServices& iServices,
               const TFileManagerSettings& iSettings);
  ~TFileManager() override;

  bool GetEnabled() override;
  void SetEnabled(bool iValue) override;
  TFileManagementOptions GetOptions() override;
  void SetOptions(const TFileManagementOptions& iValue) override;
  int GetMemoryFileLimit() override;
  void SetMemoryFileLimit(int iValue) override;
  Ref<IFileData> CreateFileDataForFile(const QString& iFilename) override;

private:
  Ref<IFileData> CreateProvider(const QString& iFilename, TFileManagementOptions iOptions,
                                int iMemoryFileLimit);
  Ref<IFileData> CreateURLProvider(const QString& iURL);
  Ref<IFileData> CreateLocalProvider(const QString& iFilename, TFileManagementOptions iOptions,
                                     int iMemoryFileLimit);

  const TFileServices fServices;
  bool fEnabled;
  TFileManagementOptions fOptions;
  int fMemoryFileLimit;
};

// The file manager of an instance, with its settings from the instance's configuration (defaults
// without one). The instance creates it with its services; iServices gives the log and the database
// resolver (TFileServices::ForInstance for the temporary file names).
Ref<IFileManager> CreateFileManager(const Ref<IInstanceData>& iInstance, TFileServices iServices);

// "File Manager Cache: " and the summary of every live file data; for crash reports.
QString GetFileManagerCacheReport();
