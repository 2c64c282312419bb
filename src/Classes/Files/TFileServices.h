#pragma once

#include "Classes/Base/OSUtils.h"
#include "Classes/Base/Ref.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Net/TNetSettings.h"

#include <QString>

#include <functional>

class IInstanceData;

// What the file data takes from the running instance. The instance fills it in when it creates the
// file manager; tests and tools below the instance use the defaults.
struct TFileServices {
  // A new unique temporary file name with the extension (".tmp", ".mp3"): the instance's
  // GetTempFilename; by default a name in the system's temporary folder.
  std::function<QString(const QString& iExtension)> TempFilename;
  // The instance's system log; by default dropped.
  std::function<void(TLogCategory iCategory, const QString& iText)> SystemLog;
  // Resolves a "dbserver:" name through the instance's database clients into a name the file
  // manager can open; false when no client can. By default nothing resolves.
  std::function<bool(const QString& iName, QString& oResolved)> ResolveDBClientFile;
  // Read time-out and peer verification of downloads.
  TNetSettings Net;
  // Priority of the copy workers.
  TThreadPriority CacheThreadPriority = tpLowest;

  // The services above with the instance's temporary file names (when there is an instance).
  static TFileServices ForInstance(const Ref<IInstanceData>& iInstance);

  QString NewTempFilename(const QString& iExtension) const;
  void Log(TLogCategory iCategory, const QString& iText) const;
};

// A unique new file name in the system's temporary folder.
QString DefaultTempFilename(const QString& iExtension);
