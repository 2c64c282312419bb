/*
 * Supplies scripts with their basic native functions. Small free functions do the work, mostly by
 * forwarding to shared helpers, and DeclareCoreFunctions pairs each with the Pascal declaration
 * that scripts are compiled against. A function's C++ signature and its declaration text have to
 * agree in parameter order, types and out parameters, so a change to one needs the same change to
 * the other. Failures reach scripts in two ways: some file functions answer false, while others,
 * such as FileSize, raise.
 */
#include "modules/Scripting/CoreScriptFunctions.h"

#include "Classes/Base/Encodings.h"
#include "Classes/Base/EFileError.h"
#include "Classes/Base/FileSystem.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Levels.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/DataStructureTools.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Net/TIdFTPEx.h"
#include "Classes/Scripting/IScript.h"
#include "Classes/Tools/FileTools.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cmath>
#include <cstdint>

namespace {

// The time families.

void Sleep(std::uint32_t iMilliseconds) {
  // Waiting here and measuring in GetTickCount64 both go through Clock(), so a script that sleeps
  // and then compares ticks relies on one clock.
  Clock().Sleep(iMilliseconds);
}

std::int64_t GetTickCount64() {
  return Clock().Ticks();
}

// The result lies between 0 and iRange - 1: Random(6) gives 0 to 5. A zero or negative range gives
// 0 without asking the generator, whose bound has to be positive.
int Random(int iRange) {
  // The process's one generator, which is safe on every thread.
  return iRange <= 0 ? 0 : static_cast<int>(QRandomGenerator::global()->bounded(iRange));
}

// Text and numbers.

QString IntToHex(std::int64_t iValue, int iDigits) {
  // The unsigned cast turns a negative value into its two's complement, so -1 becomes
  // FFFFFFFFFFFFFFFF. The digits are a minimum width and never cut: 255 with 4 digits gives 00FF,
  // with 1 digit FF.
  return QStringLiteral("%1")
      .arg(static_cast<quint64>(iValue), std::clamp(iDigits, 0, 32), 16, QLatin1Char('0'))
      .toUpper();
}

double Frac(double iValue) {
  // Truncation goes towards zero, so the fraction keeps its sign: -2.75 gives -0.75, where
  // rounding down would give 0.25.
  return iValue - std::trunc(iValue);
}

bool PregMatch(const QString& iPattern, const QString& iString, Ref<IStrings>& oMatches, bool iModifierG) {
  return RegExprMatchToStrings(iPattern, iString, oMatches, iModifierG);
}

QString StringReplace(const QString& iText, const QString& iSearch, const QString& iReplace) {
  // With an empty search text QString::replace would insert the replacement around every
  // character, so the text is returned as it is.
  if (iSearch.isEmpty()) return iText;
  // Works on a copy, since replace changes its string in place. Inserted text is not searched
  // again: replacing "a" by "aa" in "aa" gives "aaaa" and ends.
  return QString(iText).replace(iSearch, iReplace, Qt::CaseSensitive);
}

QString URLEncode(const QString& iString) {
  return URLEncodeText(iString);
}

int ISOWeek(double iDateTime) {
  return GetISOWeekNumber(iDateTime);
}

// Serves both SecondsToTimeValue and TimeValueToSeconds: a time value is already a number of
// seconds, and only the type in the script changes. Any change here affects both directions.
double SameSeconds(double iValue) {
  return iValue;
}

double Exp(double iValue) {
  return std::exp(iValue);
}

double Ln(double iValue) {
  // Does not raise outside its range: zero gives minus infinity, a negative value NaN.
  return std::log(iValue);
}

QString FormatTimeValue(const QString& iFormat, bool iTruncate, double iValue) {
  return FormatDuration(iFormat, iTruncate, iValue);
}

float DBToLinear(float iValue) {
  return DecibelToLinear(iValue);
}

float LinearToDB(float iValue) {
  return LinearToDecibel(iValue);
}

float ScaleToDB(float iScale, float iOverhead) {
  // The helper takes the overhead first, the script function the scale. Both are plain numbers, so
  // the compiler would not notice a mix-up; DBToScale swaps its arguments in the same way.
  return static_cast<float>(FaderPositionToDecibel(iOverhead, iScale));
}

float DBToScale(float iDB, float iOverhead) {
  return static_cast<float>(DecibelToFaderPosition(iOverhead, iDB));
}

// Files.

bool FileAge(const QString& iFileName, double& oFileDateTime) {
  const QFileInfo file(iFileName);  // follows symbolic links
  // True for folders as well as files, false for a link whose target is gone. On false the out
  // parameter is not assigned.
  if (!file.exists()) return false;
  oFileDateTime = QDateTimeToDateTime(file.lastModified());
  return true;
}

bool MoveFile(const QString& iOldName, const QString& iNewName) {
  // QFile::rename does not overwrite: when the new name already exists, the result is false and
  // both files stay.
  return QFile::rename(iOldName, iNewName);
}

bool CopyFile(const QString& iSource, const QString& iDestination, bool iOverwrite) {
  // Turns the helper's exception into a plain false, so the script learns that the copy failed but
  // not why. Exceptions of types other than Exception still pass through.
  try {
    CopyFileOrRaise(iSource, iDestination, iOverwrite);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

std::int64_t FileSize(const QString& iFilename) {
  QFile file(iFilename);
  // Opening the file, rather than asking for its size by name, makes a missing or unreadable file
  // raise with the system's reason, so that 0 stands for a file that is really empty.
  if (!file.open(QIODevice::ReadOnly))
    throw EFileError(FormatText(Translate("Cannot open file \"%s\". %s"), {iFilename, file.errorString()}));
  return file.size();
}

bool FileExists(const QString& iFileName) {
  // A folder of that name gives false, unlike in FileAge.
  return QFileInfo(iFileName).isFile();
}

Ref<IStrings> FindFiles(const QString& iPattern, bool iRecursive) {
  return ScanDirectory(iPattern, iRecursive);
}

QString ExtractFileName(const QString& iFileName) {
  // Without a slash lastIndexOf gives -1, and adding 1 starts at 0, so the whole name comes back.
  // For "a/b.txt" the slash is at 1 and the result is "b.txt"; a name ending in a slash gives an
  // empty string.
  return iFileName.mid(iFileName.lastIndexOf(QLatin1Char('/')) + 1);
}

bool DeleteFile(const QString& iFileName) {
  // Files only, as the name says; a folder stays.
  return !QFileInfo(iFileName).isDir() && QFile::remove(iFileName);
}

void FTPGet(const QString& iHost, int iPort, const QString& iUser, const QString& iPassword,
            const QString& iFilename, const QString& iLocalFile) {
  // The helper wants the port as text and the user and password last, while scripts pass them
  // before the file names. As all of these are strings, a wrong order would still compile.
  FTPDownloadFile(iHost, QString::number(iPort), iFilename, iLocalFile, iUser, iPassword);
}

}  // namespace

void DeclareCoreFunctions(IScript& iScript) {
  // Converts each declaration from Latin-1, so the texts below have to stay within that character
  // set.
  const auto function = [&](TScriptNativeFn iCode, const char* iDeclaration) {
    iScript.AddFunction(std::move(iCode), QString::fromLatin1(iDeclaration));
  };
  function(ScriptFunction(&Random), "function Random(iRange: integer): integer;");
  function(ScriptFunction(&Sleep), "procedure Sleep(milliseconds: Cardinal);");
  function(ScriptFunction(&IntToHex), "function IntToHex(Value: int64; Digits: integer): string;");
  function(ScriptFunction(&FileAge),
           "function FileAge(const FileName: string; out FileDateTime: TDateTime): Boolean;");
  function(ScriptFunction(&MoveFile), "function MoveFile(const OldName, NewName: string): boolean;");
  function(ScriptFunction(&CopyFile),
           "function CopyFile(const iSource, iDestination: string; iOverwrite: boolean): boolean;");
  function(ScriptFunction(&Frac), "function Frac(Val: Extended): Extended;");
  // Scripts call a function by the name in its declaration, which need not be the C++ name, as
  // with preg_match here.
  function(ScriptFunction(&PregMatch),
           "function preg_match(iPattern, iString: string; out oMatches: IStrings; iModifierG: boolean): "
           "boolean;");
  function(ScriptFunction(&StringReplace), "function StringReplace(iText, iSearch, iReplace: string): string;");
  function(ScriptFunction(&FileSize), "function FileSize(iFilename: string): int64;");
  function(ScriptFunction(&FTPGet),
           "procedure FTPGet(iHost: string; iPort: integer; iUser, iPassword, iFilename, iLocalFile: string)");
  function(ScriptFunction(&URLEncode), "function URLEncode(iString: string): string;");
  function(ScriptFunction(&ISOWeek), "function ISOWeek(DateTime: TDateTime): integer;");
  function(ScriptFunction(&FileExists), "function FileExists(const FileName: string): Boolean;");
  function(ScriptFunction(&SameSeconds), "function SecondsToTimeValue(iSeconds: double): TTimeValue;");
  function(ScriptFunction(&SameSeconds), "function TimeValueToSeconds(iValue: TTimeValue): double;");
  function(ScriptFunction(&Exp), "function Exp(const X: Extended): Extended;");
  function(ScriptFunction(&Ln), "function Ln(const X: Extended): Extended;");
  function(ScriptFunction(&FormatTimeValue),
           "function FormatTimeValue(iFormat: string; iTruncate: boolean; iValue: TTimeValue): string;");
  function(ScriptFunction(&DBToLinear), "function DBToLinear(iValue: single): single;");
  function(ScriptFunction(&LinearToDB), "function LinearToDB(iValue: single): single;");
  function(ScriptFunction(&ScaleToDB), "function ScaleToDB(iScale: single; iOverhead: single): single;");
  function(ScriptFunction(&DBToScale), "function DBToScale(iDB: single; iOverhead: single): single;");
  function(ScriptFunction(&FindFiles), "function FindFiles(iPattern: string; iRecursive: boolean): IStrings;");
  function(ScriptFunction(&ExtractFileName), "function ExtractFileName(const FileName: string): string;");
  function(ScriptFunction(&DeleteFile), "function DeleteFile(const FileName: string): Boolean;");
  function(ScriptFunction(&GetTickCount64), "function GetTickCount64: int64;");
}
