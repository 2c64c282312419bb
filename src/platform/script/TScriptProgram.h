#pragma once

#include "platform/script/TScriptClassInfo.h"
#include "platform/script/TScriptInterfaceInfo.h"
#include "platform/script/TScriptRoutine.h"
#include "platform/script/TScriptType.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TScriptStmt;

// What a compilation produced: the types, routines and declarations the code refers to, the layout
// of the global variables and the main block. Immutable once compiled; one engine runs it.
class TScriptProgram {
public:
  TScriptProgram();
  ~TScriptProgram();
  TScriptProgram(const TScriptProgram&) = delete;
  TScriptProgram& operator=(const TScriptProgram&) = delete;

  std::vector<std::unique_ptr<TScriptType>> Types;
  std::vector<std::unique_ptr<TScriptRoutine>> Routines;
  std::vector<std::unique_ptr<TScriptNativeRoutine>> Natives;
  std::vector<std::unique_ptr<TScriptInterfaceInfo>> Interfaces;
  std::vector<std::shared_ptr<TScriptClassInfo>> Classes;
  std::vector<std::shared_ptr<const TScriptInterfaceBinding>> OwnedBindings;

  std::vector<const TScriptType*> GlobalTypes;
  // Set the initial values of typed constants and initialised variables, in declaration order.
  std::vector<std::unique_ptr<TScriptStmt>> GlobalInits;
  TScriptRoutine* Main = nullptr;
  QStringList FileNames;
  // The script's routines by upper-case name, for calls from native code.
  QHash<QString, TScriptRoutine*> RoutineIndex;
  // Every interface by its GUID in upper-case text, for queries by GUID at run time.
  QHash<QString, const TScriptInterfaceInfo*> InterfacesByGuid;
  // The classes of the engine's library the run time raises itself (Exception, ERangeError ...).
  QHash<QString, std::shared_ptr<TScriptClassInfo>> ClassIndex;

  std::shared_ptr<const TScriptClassInfo> FindClass(const QString& iUpperName) const;
  QString FileName(int iFileIndex) const;
};
