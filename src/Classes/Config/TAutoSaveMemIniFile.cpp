/*
 * Adds value encoding and change tracking to the in-memory INI file. Writes encode the value and
 * set fChanged, reads decode it, and Flush saves only while fChanged is set. Destruction flushes
 * as well.
 */
#include "Classes/Config/TAutoSaveMemIniFile.h"

#include "Classes/Base/Exception.h"
#include "Classes/Config/ConfigErrorReport.h"
#include "Classes/Config/ConfigValueCodec.h"

TAutoSaveMemIniFile::~TAutoSaveMemIniFile() {
  // An exception leaving a destructor would end the program, so a failed save is reported instead.
  try {
    Flush();
  } catch (const Exception& error) {
    ReportConfigError(error.Message());
  }
}

QString TAutoSaveMemIniFile::ReadString(const QString& iSection, const QString& iKey,
                                        const QString& iDefault) const {
  bool found = false;
  const QString raw = ReadRaw(iSection, iKey, found);
  // The default takes the round trip through the codec, so a default of two lines comes back with
  // CR LF after each, just as a stored one would.
  return DecodeConfigValue(found ? raw : EncodeConfigValue(iDefault));
}

QString TAutoSaveMemIniFile::ReadString(const QString& iSection, const QString& iKey, bool& oFound) const {
  const QString raw = ReadRaw(iSection, iKey, oFound);
  return oFound ? DecodeConfigValue(raw) : QString();
}

void TAutoSaveMemIniFile::WriteString(const QString& iSection, const QString& iKey, const QString& iValue) {
  WriteRaw(iSection, iKey, EncodeConfigValue(iValue));
  fChanged = true;
}

QStringList TAutoSaveMemIniFile::ReadSectionValues(const QString& iSection) const {
  // Works on a copy of the lines; those without "=" stay as they are.
  QStringList lines = SectionLines(iSection);
  for (QString& line : lines)
    if (line.contains(u'=')) line = IniLineName(line) + u'=' + DecodeConfigValue(IniLineValue(line));
  return lines;
}

void TAutoSaveMemIniFile::EraseSection(const QString& iSection) {
  TMemIniFile::EraseSection(iSection);
  fChanged = true;
}

void TAutoSaveMemIniFile::DeleteKey(const QString& iSection, const QString& iKey) {
  // A deletion for which the base class returns false does not cause a save.
  if (TMemIniFile::DeleteKey(iSection, iKey)) fChanged = true;
}

void TAutoSaveMemIniFile::Flush() {
  if (!fChanged) return;
  Save();
  // Cleared only after Save returns: if it throws, the changes stay pending for the next Flush.
  fChanged = false;
}
