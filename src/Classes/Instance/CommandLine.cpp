/*
 * Turns command-line text and argument lists into start-up options. SplitCommandLine scans raw
 * text once, left to right, and yields a list that holds whatever the text holds. ParseCommandLine
 * and WantsHelp both expect the program itself at index 0 and look only behind it. The functions
 * share no state; SleepBeforeStart takes its seconds as a plain number.
 */
#include "Classes/Instance/CommandLine.h"

#include "Classes/Base/TClock.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <QDir>

#include <algorithm>

void ParseCommandLine(const QStringList& iArguments, TStartupOptions& ioOptions) {
  // A list the caller already set is kept, so parameters append to it while option values
  // overwrite.
  if (!ioOptions.Parameters) ioOptions.Parameters = MakeRef<TStringsAdapter>();
  for (qsizetype i = 1; i < iArguments.size(); ++i) {
    const QString& argument = iArguments[i];
    const bool isOption = argument == QLatin1String("-rootfolder") || argument == QLatin1String("-mode") ||
                          argument == QLatin1String("-instancename") ||
                          argument == QLatin1String("-icontext") || argument == QLatin1String("-sleep");
    if (!isOption) {
      ioOptions.Parameters->Add(argument);
      continue;
    }
    // The value is taken unseen, even if it looks like an option: "-mode -sleep 5" sets Mode to
    // "-sleep" and leaves "5" as a parameter.
    const QString value = i + 1 < iArguments.size() ? iArguments[i + 1] : QString();
    ++i;
    if (argument == QLatin1String("-rootfolder"))
      ioOptions.RootFolder =
          value.isEmpty() ? QString() : QDir::cleanPath(QDir::current().absoluteFilePath(value));
    else if (argument == QLatin1String("-mode"))
      ioOptions.Mode = value;
    else if (argument == QLatin1String("-instancename"))
      ioOptions.InstanceName = value;
    else if (argument == QLatin1String("-icontext"))
      ioOptions.IconText = value;
    else
      ioOptions.SleepSeconds = value.toInt();
  }
}

QStringList SplitCommandLine(const QString& iText) {
  const auto isSeparator = [](QChar iChar) { return iChar.unicode() <= 32; };
  QStringList arguments;
  qsizetype position = 0;
  const qsizetype length = iText.size();
  while (true) {
    while (position < length && isSeparator(iText[position])) ++position;
    if (position >= length) return arguments;
    // A non-separator is waiting here, so the argument is appended even if it ends up empty, as ""
    // does.
    QString argument;
    bool quoting = false;
    while (position < length) {
      const QChar character = iText[position];
      if (character == QLatin1Char('\\')) {
        qsizetype backslashes = 0;
        while (position < length && iText[position] == QLatin1Char('\\')) {
          ++backslashes;
          ++position;
        }
        // Three backslashes and a quote give one backslash and a literal quote; two give one
        // backslash, and the next round toggles quoting.
        if (position < length && iText[position] == QLatin1Char('"')) {
          argument += QString(backslashes / 2, QLatin1Char('\\'));
          // An odd backslash makes the quote a character; an even run leaves it to toggle quoting.
          if (backslashes % 2 == 1) {
            argument += QLatin1Char('"');
            ++position;
          }
        } else {
          argument += QString(backslashes, QLatin1Char('\\'));
        }
      } else if (character == QLatin1Char('"')) {
        quoting = !quoting;
        ++position;
      } else if (isSeparator(character) && !quoting) {
        break;
      } else {
        argument += character;
        ++position;
      }
    }
    arguments.append(argument);
  }
}

bool WantsHelp(const QStringList& iArguments) {
  if (iArguments.size() < 2) return false;
  const QString& first = iArguments[1];
  return first == QLatin1String("-h") || first == QLatin1String("-help") || first == QLatin1String("--help");
}

void SleepBeforeStart(int iSeconds) {
  constexpr int kSecondsPerStep = 86'400;
  // 200000 seconds become steps of 86400, 86400 and 27200; the largest is 86,400,000 ms, which
  // fits 32 bits.
  for (int left = iSeconds; left > 0; left -= kSecondsPerStep)
    Clock().Sleep(static_cast<std::uint32_t>(std::min(left, kSecondsPerStep)) * 1000u);
}
