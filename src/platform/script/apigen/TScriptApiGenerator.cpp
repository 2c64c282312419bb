#include "TScriptApiGenerator.h"

#include "platform/script/EScriptError.h"
#include "platform/script/ScriptAst.h"
#include "platform/script/TScriptParser.h"
#include "platform/script/TScriptSourceReader.h"

#include <QRegularExpression>

bool TScriptApiGenerator::Load(const QString& iText, const QString& iFileName) {
  fText = iText;
  fFileName = iFileName;
  static const QRegularExpression kDirective(
      QStringLiteral(R"(\{\$(CPPINCLUDE|CPPNAME|CPPRECORD|CPPGLUE|CPPTHUNK|CPPNONE)\s+([^}]*)\})"),
      QRegularExpression::CaseInsensitiveOption);
  for (auto it = kDirective.globalMatch(iText); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    const QString kind = match.captured(1).toUpper();
    const QString argument = match.captured(2).trimmed();
    if (kind == u"CPPINCLUDE") {
      fIncludes.append(argument);
    } else if (kind == u"CPPRECORD") {
      fRecordNames.append(argument);
    } else if (kind == u"CPPNONE") {
      fUnbound.append(argument);
    } else {
      const qsizetype equals = argument.indexOf(QLatin1Char('='));
      if (equals <= 0) {
        fError = QStringLiteral("%1: {$%2} needs Script=Cpp").arg(iFileName, kind);
        return false;
      }
      (kind == u"CPPGLUE" ? fCppGlue : kind == u"CPPTHUNK" ? fCppThunks : fCppNames)
          .append({argument.left(equals).trimmed(), argument.mid(equals + 1).trimmed()});
    }
  }
  TAstProgram unit;
  try {
    TScriptSourceReader reader(iText, iFileName, {}, {});
    TScriptParser parser(reader);
    unit = parser.ParseUnit();
  } catch (const EScriptCompileError& error) {
    fError = QStringLiteral("%1(%2:%3): %4")
                 .arg(iFileName)
                 .arg(error.Pos().Row)
                 .arg(error.Pos().Col)
                 .arg(error.Message());
    return false;
  }
  fUnitName = unit.Name;
  for (const TAstDecl& decl : unit.Decls) {
    if (decl.Kind == TAstDeclKind::Routine) {
      fFunctions.append(decl.Routine->Heading.Name);
      continue;
    }
    if (decl.Kind != TAstDeclKind::Type) continue;
    const TAstType& type = *decl.Type;
    const QString& name = decl.Names[0];
    if (type.Kind == TAstTypeKind::Interface) {
      if (type.InAdvance || IsUnbound(name)) continue;  // bound where it is declared in full
      TInterface info;
      info.Name = name;
      info.Guid = type.Guid;
      for (const TAstRoutineHeading& method : type.Methods)
        info.Methods.append(method.Placeholder || method.NotCallable ? QString() : method.Name);
      fInterfaces.append(info);
    } else if (type.Kind == TAstTypeKind::Class) {
      fExceptionClasses.append(name);
    } else if (type.Kind == TAstTypeKind::Record && fRecordNames.contains(name)) {
      TRecord record;
      record.Name = name;
      for (const TAstField& field : type.Fields) record.Fields.append(field.Names);
      fRecords.append(record);
    }
  }
  for (const QString& recordName : fRecordNames) {
    bool found = false;
    for (const TRecord& record : fRecords) found = found || record.Name == recordName;
    if (!found) {
      fError = QStringLiteral("%1: {$CPPRECORD %2} names no record of the unit").arg(iFileName, recordName);
      return false;
    }
  }
  return true;
}

QString TScriptApiGenerator::CppName(const QString& iScriptName) const {
  for (const auto& [script, cpp] : fCppNames)
    if (script.compare(iScriptName, Qt::CaseInsensitive) == 0) return cpp;
  return iScriptName;
}

bool TScriptApiGenerator::IsUnbound(const QString& iName) const {
  return fUnbound.contains(iName, Qt::CaseInsensitive);
}

QString TScriptApiGenerator::MethodThunk(const TInterface& iInterface, const QString& iMethod) const {
  const QString qualified = iInterface.Name + QLatin1Char('.') + iMethod;
  if (iMethod.isEmpty() || IsUnbound(qualified)) return QStringLiteral("nullptr");
  for (const auto& [script, glue] : fCppGlue)
    if (script.compare(qualified, Qt::CaseInsensitive) == 0)
      return QStringLiteral("&ScriptInterfaceGlue<&%1>").arg(glue);
  for (const auto& [script, thunk] : fCppThunks)
    if (script.compare(qualified, Qt::CaseInsensitive) == 0) return QLatin1Char('&') + thunk;
  const QString cppMethod = CppName(qualified).section(QLatin1Char('.'), -1);
  return QStringLiteral("&ScriptInterfaceThunk<&%1::%2>").arg(CppName(iInterface.Name), cppMethod);
}

QString TScriptApiGenerator::HeaderText() const {
  QString text;
  text += QStringLiteral("// Generated from %1 by trevalon_scriptapi; do not edit.\n#pragma once\n\n")
              .arg(fFileName);
  text += QStringLiteral(
      "#include \"platform/script/ScriptMarshal.h\"\n#include \"platform/script/TScriptUnit.h\"\n");
  for (const QString& include : fIncludes) text += QStringLiteral("#include %1\n").arg(include);
  text += QStringLiteral("\n#include <memory>\n\n");
  text += QStringLiteral("// The registration unit %1.\nstd::shared_ptr<const TScriptUnit> ScriptUnit%1();\n")
              .arg(fUnitName);
  for (const TRecord& record : fRecords) {
    const QString cpp = CppName(record.Name);
    QStringList members;
    for (const QString& field : record.Fields) members.append(QStringLiteral("&%1::%2").arg(cpp, field));
    text += QStringLiteral(
                "\ntemplate <>\nstruct TScriptRecordFields<%1> {\n  static constexpr auto kFields = "
                "std::make_tuple(%2);\n};\n")
                .arg(cpp, members.join(QStringLiteral(", ")));
  }
  return text;
}

QString TScriptApiGenerator::SourceText(const QString& iHeaderInclude) const {
  const QString prefix = QStringLiteral("kScriptUnit%1").arg(fUnitName);
  QString text;
  text += QStringLiteral("// Generated from %1 by trevalon_scriptapi; do not edit.\n").arg(fFileName);
  text += QStringLiteral("#include \"%1\"\n\n").arg(iHeaderInclude);
  text += QStringLiteral(
      "#include \"platform/script/ScriptGlue.h\"\n#include \"platform/script/TScriptBindings.h\"\n"
      "#include \"platform/script/TScriptDeclarations.h\"\n"
      "#include \"platform/script/TScriptInterfaceInfo.h\"\n\nnamespace {\n\n");
  // The description itself is the declaration half.
  text +=
      QStringLiteral("constexpr char %1Text[] = R\"__SCRIPTAPI__(%2)__SCRIPTAPI__\";\n\n").arg(prefix, fText);
  for (const TInterface& info : fInterfaces) {
    const QString cpp = CppName(info.Name);
    QStringList thunks;
    for (const QString& method : info.Methods) thunks.append(MethodThunk(info, method));
    text += QStringLiteral("static_assert(%1::IID == \"%2\"_guid, \"%3 has the GUID of the C++ interface\");\n")
                .arg(cpp, info.Guid, info.Name);
    text += QStringLiteral("const TScriptInterfaceBinding %1%2{\"%3\"_guid, &ScriptSupports<%4>, {%5}};\n")
                .arg(prefix, info.Name, info.Guid, cpp, thunks.join(QStringLiteral(",\n    ")));
  }
  text += QStringLiteral("\nclass TScriptUnit%1 final : public TScriptUnit {\npublic:\n").arg(fUnitName);
  text +=
      QStringLiteral("  QString Name() const override { return QStringLiteral(\"%1\"); }\n").arg(fUnitName);
  text += QStringLiteral("  void Bind(TScriptBindings& ioBindings) const override {\n");
  for (const TInterface& info : fInterfaces)
    text += QStringLiteral("    ioBindings.BindInterface(QStringLiteral(\"%1\"), &%2%1);\n")
                .arg(info.Name, prefix);
  for (const QString& function : fFunctions)
    text += QStringLiteral("    ioBindings.BindFunction(QStringLiteral(\"%1\"), ScriptFunction(&%2));\n")
                .arg(function, CppName(function));
  for (const QString& exception : fExceptionClasses)
    text += QStringLiteral(
                "    ioBindings.BindExceptionClass(QStringLiteral(\"%1\"), {&ScriptExceptionMatches<%2>});\n")
                .arg(exception, CppName(exception));
  if (fInterfaces.isEmpty() && fFunctions.isEmpty() && fExceptionClasses.isEmpty())
    text += QStringLiteral("    (void)ioBindings;\n");
  text += QStringLiteral("  }\n  void Declare(TScriptDeclarations& iDeclarations) const override {\n");
  text +=
      QStringLiteral(
          "    iDeclarations.AddUnitText(QString::fromUtf8(%1Text), Name());\n  }\n};\n\n}  // namespace\n\n")
          .arg(prefix);
  text += QStringLiteral(
              "std::shared_ptr<const TScriptUnit> ScriptUnit%1() {\n"
              "  static const std::shared_ptr<const TScriptUnit> unit = std::make_shared<TScriptUnit%1>();\n"
              "  return unit;\n}\n")
              .arg(fUnitName);
  return text;
}
