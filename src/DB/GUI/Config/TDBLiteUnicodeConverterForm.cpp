/*
 * Converts an old library file by way of two text dumps in a temporary folder. btnConvertClick
 * drives the steps in a fixed order: RunShell dumps the input, ConvertDump rewrites the dump as
 * UTF-8, and a second RunShell loads it into the output. All of it runs on the window's own
 * thread, with RunShell waiting in a nested event loop and ConvertDump serving events between
 * lines, so clicks can arrive in the middle of a conversion. Failures travel as exceptions up to
 * btnConvertClick.
 */
#include "DB/GUI/Config/TDBLiteUnicodeConverterForm.h"

#include "GUI/MessageDialogs.h"

#include "Classes/Base/AnsiText.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

constexpr int kLinesPerProgressReport = 500;

QLineEdit* NewFileEdit(const char* iName, QWidget* iParent) {
  auto* edit = new QLineEdit(iParent);
  edit->setObjectName(QString::fromLatin1(iName));
  edit->setReadOnly(true);
  return edit;
}

[[noreturn]] void RaiseFileError(const QFile& iFile) {
  throw EMessage(FormatText(QStringLiteral("%s: %s"), {iFile.fileName(), iFile.errorString()}));
}

}  // namespace

TDBLiteUnicodeConverterForm::TDBLiteUnicodeConverterForm(QWidget* iOwner) : QDialog(iOwner) {
  setWindowTitle(Translate("Convert Database File to Unicode"));
  edInputFile = NewFileEdit("edInputFile", this);
  edOutputFile = NewFileEdit("edOutputFile", this);
  memLog = new QPlainTextEdit(this);
  memLog->setObjectName(QStringLiteral("memLog"));
  memLog->setReadOnly(true);
  btnConvert = new QPushButton(Translate("Convert"), this);
  btnConvert->setObjectName(QStringLiteral("btnConvert"));
  btnCancel = new QPushButton(Translate("Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  auto* fields = new QFormLayout;
  fields->addRow(Translate("Input file:"), edInputFile);
  fields->addRow(Translate("Output file:"), edOutputFile);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnConvert);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(new QLabel(Translate("Messsages:"), this));
  layout->addWidget(memLog, 1);
  layout->addLayout(buttons);
  resize(560, 380);
  connect(btnConvert, &QPushButton::clicked, this, ShowingErrors([this] { btnConvertClick(); }));
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TDBLiteUnicodeConverterForm::SetInputFilename(const QString& iFilename) {
  edInputFile->setText(iFilename);
  const QFileInfo input(iFilename);
  // completeBaseName cuts only the last extension, so /data/my.lib.db proposes /data/my.lib.trdb.
  edOutputFile->setText(input.dir().filePath(input.completeBaseName() + QStringLiteral(".trdb")));
}

QString TDBLiteUnicodeConverterForm::GetOutputFilename() const {
  return edOutputFile->text();
}

void TDBLiteUnicodeConverterForm::Log(const QString& iText) {
  memLog->appendPlainText(iText);
}

void TDBLiteUnicodeConverterForm::btnConvertClick() {
  // Both paths are made absolute because RunShell starts the shell in the application's folder,
  // where a relative name would mean another file.
  const QString input = QFileInfo(edInputFile->text()).absoluteFilePath();
  const QString output = QFileInfo(edOutputFile->text()).absoluteFilePath();
  // The shell would make an empty database of a missing input, and so an empty output.
  if (!QFileInfo(input).isFile()) throw EMessage(FormatText(Translate("File not found: %s"), {input}));
  if (QFileInfo::exists(output)) {
    if (!ConfirmYesNo(FormatText(Translate("%s already exists, overwrite?"), {output}))) return;
    QFile existing(output);
    if (!existing.remove()) RaiseFileError(existing);
  }
  // A folder of this run's own, so that two conversions never share their dumps; it goes with
  // both dumps in every case.
  const QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("trevalondb-XXXXXX")));
  if (!folder.isValid()) throw EMessage(folder.errorString());
  const QString dump = folder.filePath(QStringLiteral("trevalondb-dump.txt"));
  const QString unicodeDump = folder.filePath(QStringLiteral("trevalondb-dump-unicode.txt"));
  // Events are served during the run, so a second click could otherwise start a conversion inside
  // this one. The guard below enables the button again on each way out, whether by return or by
  // exception.
  btnConvert->setEnabled(false);
  struct TEnableAgain {
    QPushButton* Button;
    ~TEnableAgain() { Button->setEnabled(true); }
  } enableAgain{btnConvert};

  Log(Translate("Conversion process started"));
  Log(FormatText(Translate("Creating text dump of %s to %s"), {input, dump}));
  // With .dump as an argument the shell writes the whole database as SQL to its standard output
  // and ends.
  RunShell({input, QStringLiteral(".dump")}, dump, {});
  try {
    Log(FormatText(Translate("Converting dump from  %s to %s"), {dump, unicodeDump}));
    ConvertDump(dump, unicodeDump);
    Log(FormatText(Translate("Creating %s from %s"), {output, unicodeDump}));
    // No SQL argument this time, so the shell reads its statements from standard input, the
    // converted dump.
    RunShell({output}, {}, unicodeDump);
    Log(Translate("Finished"));
  } catch (const std::exception& error) {
    Log(QString::fromUtf8(error.what()));
    return;
  }
  ShowMessage(Translate("Conversion completed successfully."));
  accept();
}

void TDBLiteUnicodeConverterForm::ConvertDump(const QString& iDump, const QString& iUnicodeDump) {
  QFile source(iDump);
  if (!source.open(QIODevice::ReadOnly)) RaiseFileError(source);
  QFile target(iUnicodeDump);
  if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)) RaiseFileError(target);
  const auto write = [&target](const QString& iLine) {
    if (target.write(iLine.toUtf8() + '\n') < 0) RaiseFileError(target);
  };
  int written = 0;
  while (!source.atEnd()) {
    QByteArray line = source.readLine();
    // The line feed goes first, since only then is a carriage return the last byte: "a\r\n"
    // becomes "a" and is written as "a\n".
    if (line.endsWith('\n')) line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    // Tested on the raw bytes; a view line left out is not counted as written.
    if (line.startsWith("CREATE VIEW v_items")) continue;
    write(AnsiToText(line));
    // Reports after 500, 1000 and so on, and lets the window repaint, as no event loop runs during
    // this loop.
    if (++written % kLinesPerProgressReport == 0) {
      Log(FormatText(Translate("%d lines..."), {written}));
      QApplication::processEvents();
    }
  }
  // Appended last, so the rows are already loaded when the updates run. %f gives seconds with
  // three decimals: 2010-05-03 12:00:00 becomes 2010-05-03 12:00:00.000.
  write(QStringLiteral("UPDATE playlist SET slot=strftime('%Y-%m-%d %H:%M:%f', slot);"));
  write(QStringLiteral("UPDATE playlist_attributes SET slot=strftime('%Y-%m-%d %H:%M:%f', slot);"));
  // Writes are buffered, so a full disk may show only here; closing in the destructor would not
  // report it.
  if (!target.flush()) RaiseFileError(target);
}

void TDBLiteUnicodeConverterForm::RunShell(const QStringList& iArguments, const QString& iOutputFile,
                                           const QString& iInputFile) {
  QProcess shell;
  shell.setProgram(fShellProgram);
  shell.setArguments(iArguments);
  shell.setWorkingDirectory(QApplication::applicationDirPath());
  if (!iOutputFile.isEmpty()) shell.setStandardOutputFile(iOutputFile, QIODevice::Truncate);
  if (!iInputFile.isEmpty()) shell.setStandardInputFile(iInputFile);
  // Declared after the shell and so destroyed before it, which ends both connections before the
  // process object goes.
  QEventLoop loop;
  bool failedToStart = false;
  connect(&shell, &QProcess::finished, &loop, &QEventLoop::quit);
  connect(&shell, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError iError) {
    // After the other errors the shell either runs on or still sends finished, which ends the
    // loop.
    if (iError != QProcess::FailedToStart) return;
    failedToStart = true;
    loop.quit();
  });
  shell.start();
  // start can fail before it returns, and a quit sent before exec has no effect. Without this test
  // the loop would then wait for a signal that has already passed.
  if (!failedToStart && shell.state() != QProcess::NotRunning) loop.exec();
  // A shell that crashed or never started has no usable exit code, so -1 stands for both.
  const int exitCode = failedToStart || shell.exitStatus() != QProcess::NormalExit ? -1 : shell.exitCode();
  if (exitCode != 0)
    throw EMessage(FormatText(Translate("Error executing %s %s. Exit code %d"),
                              {fShellProgram, iArguments.join(u' '), exitCode}));
}
