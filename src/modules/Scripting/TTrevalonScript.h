#pragma once

#include "Classes/Objects/TSemiInterfacedObject.h"
#include "Classes/Scripting/IScript.h"
#include "Classes/Scripting/IScriptPlugin.h"
#include "platform/script/TScriptEngine.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class IInstanceData;
class TScriptDeclarations;
struct TScriptIncludeFile;

// One script engine object of the program: the engine with the program's plug-ins, the "$rootfolder\"
// include prefix and the program's error texts. Every place that runs a script makes its own and
// frees it when done (owned, not counted). Used by one thread at a time.
//
// A caller runs a script in this order: create; set ScriptFilename; LoadFromFile; Compile; Execute
// (or call procedures through GetProcMethod); free.
class TTrevalonScript : public TSemiInterfacedObject, public virtual IScript {
public:
  // Creates the core plug-in first, then one of every plug-in class registered in the factory under
  // IScriptPlugin (in the factory's order); each gets OnCreate. iCurrentPlaylist: the playlist the
  // script is started for, or none.
  TTrevalonScript(const Ref<IInstanceData>& iInstance, Ref<IInterface> iCurrentPlaylist);
  // Finalizes the plug-ins in creation order, then frees the engine.
  ~TTrevalonScript() override;

  const QString& ScriptFilename() const { return fScriptFilename; }
  void SetScriptFilename(const QString& iValue) { fScriptFilename = iValue; }
  // The script text as lines; callers fill it from a file and may extend it.
  QStringList& Script() { return fScript; }
  // Reads the script text from a file (8-bit text as the program stores it, or with a byte-order
  // mark); raises when it cannot be read.
  void LoadFromFile(const QString& iFilename);

  bool AddMethod(const Ref<IInterface>& iSelf, TScriptNativeFn iCode, const QString& iDeclaration) override;
  bool AddFunction(TScriptNativeFn iCode, const QString& iDeclaration) override;
  TScriptMethod GetProcMethod(const QString& iName) override;
  void AddPSPlugin(std::shared_ptr<const TScriptUnit> iUnit) override;
  // Raises with all compile messages, each followed by a line feed and a carriage return.
  void Compile() override;
  // Raises "Runtime error: (%d,%d) %s" (translated) with the error's row, column and text.
  void Execute() override;

  const Ref<IInstanceData>& Instance() const { return fInstance; }
  TScriptEngine& Engine() { return fEngine; }

protected:
  // Runs last in the compile hook, after the IID_ constants.
  virtual void DoCompileHookEnd(TScriptDeclarations& iDeclarations);

private:
  void CompileHook(TScriptDeclarations& iDeclarations);
  bool ResolveInclude(const QString& iName, TScriptIncludeFile& oFile) const;

  Ref<IInstanceData> fInstance;
  Ref<IInterface> fCurrentPlaylist;
  std::vector<Ref<IScriptPlugin>> fScriptPlugins;
  QString fScriptFilename;
  QStringList fScript;
  TScriptEngine fEngine;
  TScriptDeclarations* fDeclarations = nullptr;  // while compiling
};
