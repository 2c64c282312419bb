/*
 * Parses INI text into an ordered list of sections, each a list of lines, and writes it back.
 * Loading runs from file to bytes to text, and LoadFromText trims the lines and names that later
 * lookups compare. Lookups scan in order through FindSection and IniFindKeyLine, so the first
 * match wins. WriteRaw refuses names that the parser would read differently. The stored values
 * decide whether the file is restricted to its owner, both on loading and on saving.
 */
#include "Classes/Config/TMemIniFile.h"

#include "Classes/Base/BoundedRead.h"
#include "Classes/Base/EFileError.h"
#include "Classes/Base/Encodings.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/TAtomicFileWriter.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/ConfigErrorReport.h"
#include "Classes/Config/EIniFileError.h"
#include "Classes/Formats/EFormatError.h"
#include "Classes/Formats/StringsText.h"
#include "Classes/Formats/TextEncoding.h"
#include "Classes/Tools/TextTrim.h"

#include <QFile>

#include <cerrno>

#include <sys/stat.h>

QString IniLineName(const QString& iLine) {
  const qsizetype equals = iLine.indexOf(u'=');
  return equals < 0 ? QString() : iLine.left(equals);
}

QString IniLineValue(const QString& iLine) {
  const qsizetype equals = iLine.indexOf(u'=');
  return equals < 0 ? QString() : iLine.mid(equals + 1);
}

namespace {

bool HasIniLineBreak(const QString& iText) {
  return iText.contains(u'\r') || iText.contains(u'\n');
}

// Raises when the name would not read back as itself: a line break would start a line of its own,
// and blanks and control characters at either end are trimmed when the file is read.
void CheckIniName(const QString& iName, const char* iKind) {
  if (HasIniLineBreak(iName) || iName != TrimSpaceAndControl(iName))
    throw EIniFileError(
        FormatText(Translate("Invalid %s name \"%s\": line breaks and blanks at either end cannot be stored"),
                   {iKind, iName}));
}

// A key line that would read back as another key, a comment or a section header.
void CheckIniKey(const QString& iKey) {
  CheckIniName(iKey, "key");
  if (iKey.contains(u'=') || iKey.startsWith(u';') || iKey.startsWith(u'['))
    throw EIniFileError(FormatText(
        Translate("Invalid key name \"%s\": it must not contain \"=\" nor start with \";\" or \"[\""),
        {iKey}));
}

void ReportSecretFileTightened(const QString& iFileName) {
  ReportConfigWarning(FormatText(
      Translate(
          "The settings file %s holds passwords and could be read by others: it is its owner's alone now"),
      {iFileName}));
}

// Takes the permissions of group and others from an existing file; true when it had some.
bool MakeOwnerOnly(const QString& iFileName) {
  const QByteArray path = QFile::encodeName(iFileName);
  struct stat status {};
  // 077 covers the bits of group and others. For mode 0644 the test gives 044, so the file is
  // changed to 0644 & 0700 = 0600; a file at 0600 is left alone. A file whose status cannot be
  // read also gives false.
  if (::stat(path.constData(), &status) != 0 || (status.st_mode & 077) == 0) return false;
  if (::chmod(path.constData(), status.st_mode & 0700) != 0)
    throw EFileError(FormatText(Translate("Cannot make file \"%s\" its owner's alone: %s"),
                                {iFileName, qt_error_string(errno)}));
  return true;
}

// Returns the index of the first line with this name, or -1. A line without "=" is passed over
// even when its whole text equals the key.
int IniFindKeyLine(const QStringList& iLines, const QString& iKey) {
  for (qsizetype i = 0; i < iLines.size(); ++i) {
    const qsizetype equals = iLines[i].indexOf(u'=');
    if (equals >= 0 && QStringView(iLines[i]).left(equals).compare(iKey, Qt::CaseInsensitive) == 0)
      return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

TMemIniFile::TMemIniFile(const QString& iFileName) {
  LoadFromFile(iFileName);
}

void TMemIniFile::LoadFromFile(const QString& iFileName) {
  // Set before the existence check, so Save has a target even when the file is missing, and
  // reports of malformed headers can name the file.
  fFileName = iFileName;
  QFile file(iFileName);
  if (!file.exists()) {
    fSections.clear();
    return;
  }
  if (!file.open(QIODevice::ReadOnly))
    throw EFileError(FormatText(Translate("Cannot open file \"%s\": %s"), {iFileName, file.errorString()}));
  LoadFromBytes(ReadAllBounded(file, iFileName));
  // This has to follow the parsing, as only the content tells whether there are secrets. A failed
  // permission change raises from here with the content already loaded.
  if (HoldsSecrets() && MakeOwnerOnly(iFileName)) ReportSecretFileTightened(iFileName);
}

bool TMemIniFile::HoldsSecrets() const {
  for (const TSection& section : fSections)
    for (const QString& line : section.Lines)
      if (HoldsStoredSecret(IniLineValue(line))) return true;
  return false;
}

void TMemIniFile::LoadFromBytes(const QByteArray& iBytes) {
  // The encoding is not kept: SaveToFile writes UTF-8 with a byte-order mark whatever the loaded
  // file used.
  TTextFileEncoding encoding = tfeUTF8;
  LoadFromText(DecodeTextFile(iBytes, encoding));
}

void TMemIniFile::LoadFromText(const QString& iText) {
  fSections.clear();
  // Points into fSections, where push_back may move the elements, so it is set again after each
  // new section. It is null until the first header.
  TSection* current = nullptr;
  const QStringList lines = SplitTextLines(iText);
  for (qsizetype lineIndex = 0; lineIndex < lines.size(); ++lineIndex) {
    const QString line = TrimSpaceAndControl(lines[lineIndex]);
    // Comments and empty lines are not stored, so saving after a load writes the file without
    // them.
    if (line.isEmpty() || line.startsWith(u';')) continue;
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      // A repeated header adds a second entry of the same name. Both are written back, but lookups
      // by name see only the first.
      fSections.push_back({TrimSpaceAndControl(line.mid(1, line.size() - 2)), {}});
      current = &fSections.back();
      continue;
    }
    // "[A" or "[A] text" would put the keys that follow into the section before, unnoticed. The
    // keys go to the section the header names, so that the next save writes it whole.
    if (line.startsWith(u'[') && !line.contains(u'=')) {
      ReportConfigError(FormatText(Translate("Malformed section header \"%s\" in line %d of \"%s\""),
                                   {line, lineIndex + 1, fFileName}));
      // "[A] text" becomes "A] text" without its bracket, and the part before "]" is "A"; "[A"
      // gives "A" as well. A line like "[x=1" does not come here but is stored as a key line.
      fSections.push_back({TrimSpaceAndControl(line.mid(1).section(u']', 0, 0)), {}});
      current = &fSections.back();
      continue;
    }
    // Lines before the first header belong to no section and are dropped.
    if (!current) continue;
    const qsizetype equals = line.indexOf(u'=');
    // A line without "=" is kept whole, so SectionLines can return it. Otherwise only the first
    // "=" splits: "a = b = c" is stored as "a=b = c".
    if (equals < 0)
      current->Lines.append(line);
    else
      current->Lines.append(TrimSpaceAndControl(line.left(equals)) + u'=' +
                            TrimSpaceAndControl(line.mid(equals + 1)));
  }
}

QString TMemIniFile::ToText() const {
  QString text;
  for (const TSection& section : fSections) {
    text += u'[' + section.Name + QLatin1String("]\r\n");
    for (const QString& line : section.Lines) text += line + QLatin1String("\r\n");
    text += QLatin1String("\r\n");
  }
  return text;
}

void TMemIniFile::SaveToFile(const QString& iFileName) const {
  const QByteArray bytes = EncodeTextFile(ToText(), tfeUTF8BOM);
  // The content being written decides, not the file it replaces: once the last secret is removed,
  // the next save takes the ordinary path.
  if (!HoldsSecrets())
    SaveFileAtomically(iFileName, bytes);
  else if (SaveOwnerOnlyFileAtomically(iFileName, bytes))
    ReportSecretFileTightened(iFileName);
}

const TMemIniFile::TSection* TMemIniFile::FindSection(const QString& iSection) const {
  for (const TSection& section : fSections)
    if (section.Name.compare(iSection, Qt::CaseInsensitive) == 0) return &section;
  return nullptr;
}

TMemIniFile::TSection* TMemIniFile::FindSection(const QString& iSection) {
  // as_const selects the const overload; without it this function would call itself without end.
  // Casting the const away is valid because this object is not const here.
  return const_cast<TSection*>(std::as_const(*this).FindSection(iSection));
}

bool TMemIniFile::SectionExists(const QString& iSection) const {
  return FindSection(iSection) != nullptr;
}

QString TMemIniFile::ReadRaw(const QString& iSection, const QString& iKey, bool& oFound) const {
  // Cleared first so that both early returns report a missing key; the flag is what separates a
  // missing key from an empty value.
  oFound = false;
  const TSection* section = FindSection(iSection);
  if (!section) return {};
  const int index = IniFindKeyLine(section->Lines, iKey);
  if (index < 0) return {};
  oFound = true;
  return IniLineValue(section->Lines[index]);
}

void TMemIniFile::WriteRaw(const QString& iSection, const QString& iKey, const QString& iValue) {
  // All checks come before the first change, so a refused write does not leave a new empty section
  // behind.
  CheckIniName(iSection, "section");
  CheckIniKey(iKey);
  // Blanks at either end of a value are accepted here, but LoadFromText trims them when the file
  // is read again.
  if (HasIniLineBreak(iValue))
    throw EIniFileError(FormatText(Translate("The value of key \"%s\" holds a line break"), {iKey}));
  TSection* section = FindSection(iSection);
  if (!section) {
    fSections.push_back({iSection, {}});
    section = &fSections.back();
  }
  const QString line = iKey + u'=' + iValue;
  const int index = IniFindKeyLine(section->Lines, iKey);
  // The line takes the caller's spelling of the key: writing "Name" over "name=1" gives "Name=2"
  // in the same place. An existing section keeps its own spelling.
  if (index >= 0)
    section->Lines[index] = line;
  else
    section->Lines.append(line);
}

QStringList TMemIniFile::SectionLines(const QString& iSection) const {
  const TSection* section = FindSection(iSection);
  return section ? section->Lines : QStringList();
}

QStringList TMemIniFile::SectionNames() const {
  QStringList names;
  for (const TSection& section : fSections) names.append(section.Name);
  return names;
}

void TMemIniFile::EraseSection(const QString& iSection) {
  // Removes every section of that name, not just the one FindSection returns; otherwise a repeated
  // section would come into view after the erase.
  std::erase_if(fSections, [&](const TSection& iEntry) {
    return iEntry.Name.compare(iSection, Qt::CaseInsensitive) == 0;
  });
}

bool TMemIniFile::DeleteKey(const QString& iSection, const QString& iKey) {
  TSection* section = FindSection(iSection);
  if (!section) return false;
  const int index = IniFindKeyLine(section->Lines, iKey);
  if (index < 0) return false;
  // Removes the first matching line only, the one ReadRaw would have returned.
  section->Lines.removeAt(index);
  return true;
}
