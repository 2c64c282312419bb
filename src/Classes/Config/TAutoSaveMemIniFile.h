#pragma once

#include "Classes/Config/TMemIniFile.h"

// One category's file in the configuration store: the memory INI file with the value codec on
// every value and a change mark. Destruction writes a changed file; owners that must see write
// errors call Flush first.
class TAutoSaveMemIniFile : public TMemIniFile {
public:
  explicit TAutoSaveMemIniFile(const QString& iFileName) : TMemIniFile(iFileName) {}
  ~TAutoSaveMemIniFile();
  TAutoSaveMemIniFile(const TAutoSaveMemIniFile&) = delete;
  TAutoSaveMemIniFile& operator=(const TAutoSaveMemIniFile&) = delete;

  // The default passes the codec as a stored value would.
  QString ReadString(const QString& iSection, const QString& iKey, const QString& iDefault) const;
  // oFound false (and empty text) for a missing key.
  QString ReadString(const QString& iSection, const QString& iKey, bool& oFound) const;
  void WriteString(const QString& iSection, const QString& iKey, const QString& iValue);
  // "name=value" lines with decoded values; lines without "=" as they stand.
  QStringList ReadSectionValues(const QString& iSection) const;
  void EraseSection(const QString& iSection);
  void DeleteKey(const QString& iSection, const QString& iKey);

  bool Changed() const { return fChanged; }
  // Writes the file when changed and clears the mark; raises EFileError.
  void Flush();

private:
  bool fChanged = false;
};
