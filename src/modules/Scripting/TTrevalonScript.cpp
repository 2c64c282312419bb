#include "modules/Scripting/TTrevalonScript.h"

#include "modules/Scripting/TCoreScriptPlugin.h"

#include "Actions/IPlaybackControl.h"

#include "Classes/Base/BoundedRead.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/RegularFile.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/TextEncoding.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/IFactoryClass.h"
#include "Classes/Tools/FileTools.h"
#include "platform/script/TScriptDeclarations.h"
#include "platform/script/TScriptLimits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr QLatin1String kRootFolderPrefix("$rootfolder\\");
// No compilation takes more characters than the engine's limit, and none takes 4 bytes of UTF-8.
constexpr qint64 kMaxScriptFileBytes = 4 * qint64{ScriptLimits::kMaxSourceSize};

// The bytes of a script file. What is no regular file is refused before a byte is read (a FIFO
// would block, a device never end), and a file beyond what a compilation takes is refused while
// it is read.
QByteArray ReadScriptFile(const QString& iFilename) {
  QFile file;
  OpenRegularFileOrRaise(file, iFilename);
  return ReadAllBounded(file, iFilename, kMaxScriptFileBytes);
}

}  // namespace

TTrevalonScript::TTrevalonScript(const Ref<IInstanceData>& iInstance, Ref<IInterface> iCurrentPlaylist)
    : fInstance(iInstance), fCurrentPlaylist(std::move(iCurrentPlaylist)) {
  fEngine.SetCompileHook([this](TScriptDeclarations& iDeclarations) { CompileHook(iDeclarations); });
  fEngine.SetIncludeHandler([this](const QString& iName, const QString&, TScriptIncludeFile& oFile) {
    return ResolveInclude(iName, oFile);
  });
  // The core plug-in always comes first, whatever the priorities of the modules' plug-ins.
  auto core = MakeRef<TCoreScriptPlugin>(fInstance, fCurrentPlaylist);
  core->OnCreate(Ref<IScript>(this));
  fScriptPlugins.push_back(core);
  if (const Ref<IFactory> factory = fInstance ? fInstance->GetFactory() : nullptr) {
    for (const Ref<IFactoryClass>& pluginClass : factory->GetClasses(IScriptPlugin::IID)) {
      auto plugin = Supports<IScriptPlugin>(pluginClass->CreateInstance(fInstance));
      if (!plugin) continue;
      plugin->OnCreate(Ref<IScript>(this));
      fScriptPlugins.push_back(plugin);
    }
  }
}

TTrevalonScript::~TTrevalonScript() {
  while (!fScriptPlugins.empty()) {
    fScriptPlugins.front()->Finalize();
    fScriptPlugins.erase(fScriptPlugins.begin());
  }
}

void TTrevalonScript::LoadFromFile(const QString& iFilename) {
  TTextFileEncoding encoding = tfeUTF8;
  const QString text = DecodeTextFile(ReadScriptFile(iFilename), encoding);
  fScript = text.split(QLatin1Char('\n'));
  for (QString& line : fScript)
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
}

bool TTrevalonScript::AddMethod(const Ref<IInterface>& iSelf, TScriptNativeFn iCode,
                                const QString& iDeclaration) {
  return fDeclarations && fDeclarations->AddMethod(iSelf, iDeclaration, std::move(iCode));
}

bool TTrevalonScript::AddFunction(TScriptNativeFn iCode, const QString& iDeclaration) {
  return fDeclarations && fDeclarations->AddFunction(iDeclaration, std::move(iCode));
}

TScriptMethod TTrevalonScript::GetProcMethod(const QString& iName) {
  return fEngine.GetProcMethod(iName);
}

void TTrevalonScript::AddPSPlugin(std::shared_ptr<const TScriptUnit> iUnit) {
  fEngine.AddUnit(std::move(iUnit));
}

void TTrevalonScript::CompileHook(TScriptDeclarations& iDeclarations) {
  fDeclarations = &iDeclarations;
  struct TReset {
    TScriptDeclarations*& Declarations;
    ~TReset() { Declarations = nullptr; }
  } reset{fDeclarations};
  for (const Ref<IScriptPlugin>& plugin : fScriptPlugins) plugin->OnCompile(Ref<IScript>(this));
  // Interfaces declared after this point get no IID_ constant.
  iDeclarations.AddInterfaceIdConstants();
  DoCompileHookEnd(iDeclarations);
}

void TTrevalonScript::DoCompileHookEnd(TScriptDeclarations&) {}

bool TTrevalonScript::ResolveInclude(const QString& iName, TScriptIncludeFile& oFile) const {
  // "$rootfolder\" names a file under the root folder; other names are relative to the script's
  // own folder. The process's current folder is neither read for this nor changed.
  QString path;
  if (iName.startsWith(kRootFolderPrefix)) {
    path = IncludeTrailingPathDelimiterIfNotEmpty(fInstance ? fInstance->GetRootFolder() : QString()) +
           ToNativePath(iName.mid(kRootFolderPrefix.size()));
  } else {
    const QString name = ToNativePath(iName);
    path =
        QDir::isAbsolutePath(name) ? name : QFileInfo(fScriptFilename).absoluteDir().absoluteFilePath(name);
  }
  path = ResolveFileNameIgnoringCase(QDir::cleanPath(path));
  try {
    TTextFileEncoding encoding = tfeUTF8;
    oFile.Text = DecodeTextFile(ReadScriptFile(path), encoding);
  } catch (const Exception&) {
    return false;
  }
  oFile.FileName = path;
  return true;
}

void TTrevalonScript::Compile() {
  fEngine.SetMainFileName(fScriptFilename);
  fEngine.SetText(fScript.join(QLatin1Char('\n')));
  if (fEngine.Compile()) return;
  QString text;
  for (const TScriptMessage& message : fEngine.Messages()) text += message.ToText() + QStringLiteral("\n\r");
  throw Exception(text);
}

void TTrevalonScript::Execute() {
  if (fEngine.Execute()) return;
  throw Exception(FormatText(Translate("Runtime error: (%d,%d) %s"),
                             {fEngine.ErrorPos().Row, fEngine.ErrorPos().Col, fEngine.ErrorText()}));
}
