#include "support/AudioFixtures.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

QString FixtureCacheFolder() {
  const QString folder = QDir::temp().filePath(QStringLiteral("trevalon-audio-fixtures"));
  QDir().mkpath(folder);
  return folder;
}

}  // namespace

QString AudioFixturePath(const TAudioFixture& iFixture) {
  const QString source =
      iFixture.Source.arg(iFixture.Seconds, 0, 'f', 6).arg(iFixture.SampleRate);
  QStringList arguments = {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                           QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source,
                           QStringLiteral("-ac"), QString::number(iFixture.Channels),
                           QStringLiteral("-ar"), QString::number(iFixture.SampleRate)};
  arguments += iFixture.EncoderArguments;

  const QByteArray key = QCryptographicHash::hash(arguments.join(QLatin1Char('\n')).toUtf8(),
                                                  QCryptographicHash::Md5).toHex();
  const QString path = FixtureCacheFolder() + QLatin1Char('/') + QString::fromLatin1(key) +
                       QLatin1Char('.') + iFixture.Extension;
  if (QFile::exists(path)) return path;

  // Parallel test processes may generate the same file: write beside it, then rename into place.
  const QString partial = path + QStringLiteral(".part%1.").arg(QCoreApplication::applicationPid()) +
                          iFixture.Extension;
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"), arguments + QStringList{QStringLiteral("-y"), partial});
  if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit ||
      ffmpeg.exitCode() != 0) {
    ADD_FAILURE() << "ffmpeg failed: " << ffmpeg.readAllStandardError().toStdString();
    QFile::remove(partial);
    return {};
  }
  QFile::remove(path);
  QFile::rename(partial, path);
  return path;
}
