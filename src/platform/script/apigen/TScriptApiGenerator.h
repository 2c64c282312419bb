#pragma once

#include <QString>
#include <QStringList>

// Writes the C++ of a registration unit from its API description: a unit text in the script
// language ("unit Name; const ...; type ...; function ...; end.") with directives for the C++ side:
//   {$CPPINCLUDE "path"}     a header the glue includes (the native interfaces, records, classes)
//   {$CPPNAME Script=Cpp}    the C++ name of a function, interface, exception class or record when
//                            it differs from the script name
//   {$CPPRECORD Name}        a record whose C++ struct of the same (or mapped) name crosses as a
//                            value: its fields are listed for the conversions, in order
//   {$CPPNAME IFoo.Bar=Baz}  the C++ method behind a method whose C++ name differs
//   {$CPPGLUE IFoo.Bar=Fn}   a C++ function that adapts a method whose C++ parameters differ:
//                            Fn(IFoo& iSelf, parameters...) with the script's parameters
//   {$CPPNONE IFoo}          an interface whose C++ side does not exist yet: declared, not bound,
//   {$CPPNONE IFoo.Bar}      or a method without a C++ side: both say "not available" when called
// Interfaces are bound to the C++ interface of the same name (support by dynamic cast, one glue
// function per method slot; slots marked "placeholder" or "notcallable" get none), functions to the
// C++ function of the same name, exception classes to the C++ exception class of the same name.
// The glue checks at compile time that each bound interface's GUID is its C++ interface's IID.
// The unit's declaration half is the description text itself, compiled by the engine.
class TScriptApiGenerator {
public:
  // Reads and checks the description; false with Error() set when it cannot be used.
  bool Load(const QString& iText, const QString& iFileName);
  const QString& Error() const { return fError; }

  const QString& UnitName() const { return fUnitName; }
  QString HeaderText() const;
  QString SourceText(const QString& iHeaderInclude) const;

private:
  struct TInterface {
    QString Name;
    QString Guid;
    QStringList Methods;  // the method name per slot; empty for slots without glue
  };
  struct TRecord {
    QString Name;
    QStringList Fields;
  };
  QString CppName(const QString& iScriptName) const;
  QString MethodThunk(const TInterface& iInterface, const QString& iMethod) const;
  bool IsUnbound(const QString& iName) const;

  QString fError;
  QString fFileName;
  QString fText;
  QString fUnitName;
  QStringList fIncludes;
  QStringList fRecordNames;
  QList<QPair<QString, QString>> fCppNames;
  QList<QPair<QString, QString>> fCppGlue;
  // Methods whose native side is a thunk of its own (it reads the call itself).
  QList<QPair<QString, QString>> fCppThunks;
  QStringList fUnbound;
  QList<TInterface> fInterfaces;
  QList<TRecord> fRecords;
  QStringList fFunctions;
  QStringList fExceptionClasses;
};
