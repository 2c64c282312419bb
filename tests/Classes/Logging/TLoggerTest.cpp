/*
 * Gives the logger tests a logger whose settings come from files in the test's own folder, and
 * helpers that turn its entries and output files into string lists. SetUp fixes the clock and
 * registers the recording output. CreateLogger has to run before AddInterface or EntryTexts,
 * because both go through fLogger.
 */
#include "TLoggerTest.h"

#include "Classes/Config/TIniFileConfiguration.h"
#include "Classes/Config/TLocalSettings.h"

#include <QFile>

void TLoggerTest::SetUp() {
  fClock.SetNow(EncodeDateTime(2024, 3, 1, 12, 0, 0));
  TTestLogInterface::Register();
}

void TLoggerTest::TearDown() {
  // Released before the base class tears down, as its configuration points into the test's folder.
  fLogger.Reset();
  TObjectModelFolderTest::TearDown();
}

void TLoggerTest::CreateLogger(const QByteArray& iTrevalonIni, const QByteArray& iLoggingIni,
                               TLogDeviceTest iDeviceTest) {
  WriteTempFile(QStringLiteral("config/Trevalon.ini"), iTrevalonIni);
  WriteTempFile(QStringLiteral("config/logging.ini"), iLoggingIni);
  fConfig = MakeRef<TIniFileConfiguration>(TempPath(QStringLiteral("config")),
                                           std::make_shared<const TLocalSettings>());
  fLogger = ::CreateLogger(fInstance, {fConfig, std::move(iDeviceTest)});
}

Ref<TTestLogInterface> TLoggerTest::AddInterface(const QString& iName) {
  auto member = MakeRef<TTestLogInterface>(fInstance);
  member->fName = iName;
  fLogger->GetLogInterfaces()->Add(Ref<ILogInterface>(member));
  return member;
}

void TLoggerTest::Idle() {
  ASSERT_TRUE(WaitUntilMessagesIdle());
}

QStringList TLoggerTest::EntryTexts() {
  QStringList result;
  const Ref<ILogEntryList> entries = fLogger->GetEntries();
  for (int i = 0; i < entries->GetCount(); ++i) {
    const Ref<ILogEntry> entry = entries->GetItem(i);
    result.append(TEnum<TLogCategory>::ToKey(entry->GetCategory()) + QStringLiteral(": ") +
                  entry->GetMessage());
  }
  return result;
}

QStringList TLoggerTest::FileLines(const QString& iFileName) {
  QFile file(iFileName);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
  // A final line break leaves one empty string too many: "a\r\nb\r\n" splits into "a", "b" and "".
  // An empty file thus gives an empty list.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}
