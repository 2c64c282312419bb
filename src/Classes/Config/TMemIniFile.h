#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// An INI file held in memory, in the format older installations wrote: sections and key=value
// lines in file order, names matched ignoring letter case, the first matching line winning.
// Written by hand because QSettings escapes values, reorders keys and treats "[General]" as its
// own, which other programs reading these files would not understand. Values are raw texts; the
// value codec sits on top. Not thread-safe: the configuration store serialises access.
class TMemIniFile {
public:
  TMemIniFile() = default;
  explicit TMemIniFile(const QString& iFileName);

  const QString& FileName() const { return fFileName; }

  // Replaces the content by the text of the file (byte-order mark for UTF-8 and UTF-16, otherwise
  // UTF-8 with Windows-1252 for invalid bytes); a missing file gives an empty content. A line that
  // starts with "[" and has no "=" but does not end with "]" is a malformed section header: it is
  // reported (ReportConfigError) and starts the section named up to its first "]".
  void LoadFromFile(const QString& iFileName);
  void LoadFromBytes(const QByteArray& iBytes);
  void LoadFromText(const QString& iText);

  // UTF-8 with byte-order mark, CR LF line ends, an empty line after every section. The file is
  // replaced atomically (temporary file and rename), so a crash or a full disk leaves the old file
  // whole. Raises EFileError when the file cannot be written. A file that holds passwords is its
  // owner's alone (0600); when a file others could read is loaded or replaced with passwords in it,
  // it is made so and a warning reported (ReportConfigWarning).
  void SaveToFile(const QString& iFileName) const;
  void Save() const { SaveToFile(fFileName); }
  QString ToText() const;

  // Whether a value holds a password or a URL with one (HoldsStoredSecret).
  bool HoldsSecrets() const;
  bool SectionExists(const QString& iSection) const;
  // The raw text after the first "=" of the key's first line; oFound false when there is none.
  QString ReadRaw(const QString& iSection, const QString& iKey, bool& oFound) const;
  // Replaces the first matching line in place or appends one; a missing section is appended.
  // Raises EIniFileError for what would not read back as written: a line break in any of the
  // three, blanks or control characters at either end of a name, a key with "=" or starting with
  // ";" or "[".
  void WriteRaw(const QString& iSection, const QString& iKey, const QString& iValue);
  // The section's lines as stored; empty for a missing section.
  QStringList SectionLines(const QString& iSection) const;
  QStringList SectionNames() const;
  void EraseSection(const QString& iSection);
  // True when a line was removed.
  bool DeleteKey(const QString& iSection, const QString& iKey);
  void Clear() { fSections.clear(); }

private:
  struct TSection {
    QString Name;
    QStringList Lines;
  };
  const TSection* FindSection(const QString& iSection) const;
  TSection* FindSection(const QString& iSection);

  QString fFileName;
  std::vector<TSection> fSections;
};

// The name part of an INI line (before the first "="), or empty text for a line without "=".
QString IniLineName(const QString& iLine);
// The value part (after the first "="), or empty text for a line without "=".
QString IniLineValue(const QString& iLine);
