#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Convert Database File to Unicode": carries a single-file library of the older 8-bit format
// (".db") into a new file of the current format (".trdb") through the SQLite shell "sqlite3": a
// text dump of the old file, each line read as the program's 8-bit text and written as UTF-8 (the
// old view v_items left out, slots rewritten to the current time form), loaded into the new file.
// The shell gets the file names as arguments of their own and the dumps as its output and input
// files, never through a command line a shell would read. The window stays responsive while the
// shell runs. Main thread only.
class TDBLiteUnicodeConverterForm : public QDialog {
public:
  explicit TDBLiteUnicodeConverterForm(QWidget* iOwner);

  // The file to convert; the output proposed is the same name with the extension ".trdb".
  void SetInputFilename(const QString& iFilename);
  QString GetOutputFilename() const;
  // The program run as the SQLite shell ("sqlite3", found on the search path, by default).
  void SetShellProgram(const QString& iProgram) { fShellProgram = iProgram; }

  // "Convert": closes with OK once the new file is made. Errors before the conversion of the dump
  // raise; later ones are written into the messages and the dialog stays open.
  void btnConvertClick();

  QLineEdit* edInputFile;
  QLineEdit* edOutputFile;
  QPlainTextEdit* memLog;
  QPushButton* btnConvert;
  QPushButton* btnCancel;

private:
  void Log(const QString& iText);
  // Runs the shell with the arguments, its standard output into iOutputFile or its standard input
  // from iInputFile, and waits serving the window's events. A shell that does not start or ends
  // with an exit code other than 0 raises "Error executing %s %s. Exit code %d".
  void RunShell(const QStringList& iArguments, const QString& iOutputFile, const QString& iInputFile);
  // The dump as UTF-8 without the view line, with the two slot updates appended.
  void ConvertDump(const QString& iDump, const QString& iUnicodeDump);

  QString fShellProgram = QStringLiteral("sqlite3");
};
