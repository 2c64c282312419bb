#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// An interface as a text declares it: parent, GUID (empty in the listing) and its own method
// declarations in slot order.
struct TDeclaredInterface {
  QString Parent;
  QString Guid;
  QStringList Methods;
};

QString ReadText(const QString& iFilename) {
  QFile file(iFilename);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The interfaces a text declares in full, by name; iInAdvance collects the GUIDs of those it
// declares in advance.
QHash<QString, TDeclaredInterface> FullDeclarations(const QString& iText, QStringList* oDuplicates = nullptr,
                                                   QHash<QString, QString>* oInAdvance = nullptr) {
  static const QRegularExpression kHeading(
      QStringLiteral(R"(^\s*(I\w+) = interface\((\w+)\)(?: \['(\{[0-9A-Fa-f-]+\})'\])?\s*(forward;)?\s*$)"));
  QHash<QString, TDeclaredInterface> result;
  const QStringList lines = iText.split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QRegularExpressionMatch heading = kHeading.match(lines[i]);
    if (!heading.hasMatch()) continue;
    if (!heading.captured(4).isEmpty()) {
      if (oInAdvance) oInAdvance->insert(heading.captured(1), heading.captured(3));
      continue;
    }
    TDeclaredInterface declared{heading.captured(2), heading.captured(3), {}};
    while (++i < lines.size() && lines[i].trimmed() != u"end;") declared.Methods.append(lines[i].trimmed());
    if (oDuplicates && result.contains(heading.captured(1))) oDuplicates->append(heading.captured(1));
    result.insert(heading.captured(1), declared);
  }
  return result;
}

// Every description file of the program, each interface declared in full exactly once, checked
// against the listing: parent, slot count and the declaration text of every slot; every GUID is
// unique, and an interface declared in advance carries the GUID of its full declaration.
TEST(ScriptInterfaceListing, DescriptionFilesDeclareTheListedInterfaces) {
  QHash<QString, TDeclaredInterface> described;
  QHash<QString, QString> inAdvance;
  QStringList duplicates;
  QDirIterator files(QStringLiteral(TREVALON_SOURCE_DIR), {QStringLiteral("*.api")}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QHash<QString, TDeclaredInterface> unit = FullDeclarations(ReadText(files.next()), &duplicates, &inAdvance);
    for (auto it = unit.cbegin(); it != unit.cend(); ++it) {
      if (described.contains(it.key())) duplicates.append(it.key());
      described.insert(it.key(), it.value());
    }
  }
  EXPECT_TRUE(duplicates.isEmpty()) << duplicates.join(QLatin1Char(' ')).toStdString();

  const QHash<QString, TDeclaredInterface> listing =
      FullDeclarations(ReadText(QStringLiteral(TREVALON_LISTING_FILE)));
  ASSERT_EQ(listing.size(), 217);
  for (auto it = listing.cbegin(); it != listing.cend(); ++it) {
    SCOPED_TRACE(it.key().toStdString());
    ASSERT_TRUE(described.contains(it.key()));
    const TDeclaredInterface& found = described[it.key()];
    EXPECT_EQ(found.Parent.toStdString(), it->Parent.toStdString());
    EXPECT_FALSE(found.Guid.isEmpty());
    EXPECT_EQ(found.Methods.size(), it->Methods.size());
    EXPECT_EQ(found.Methods.join(QLatin1Char('\n')).toStdString(), it->Methods.join(QLatin1Char('\n')).toStdString());
  }
  QHash<QString, QString> owners;
  for (auto it = described.cbegin(); it != described.cend(); ++it) {
    EXPECT_FALSE(owners.contains(it->Guid)) << it.key().toStdString() << " and " << owners.value(it->Guid).toStdString();
    owners.insert(it->Guid, it.key());
  }
  for (auto it = inAdvance.cbegin(); it != inAdvance.cend(); ++it) {
    if (!described.contains(it.key())) continue;
    EXPECT_EQ(it.value().toStdString(), described[it.key()].Guid.toStdString()) << it.key().toStdString();
  }
}

// The core plug-in, and after it the audio module's, add the program's units in an order in which
// their interfaces stand as the listing gives them, one after the other.
TEST(ScriptInterfaceListing, TheCoreUnitsDeclareTheInterfacesInTheListedOrder) {
  QHash<QString, QString> unitFiles;
  QDirIterator files(QStringLiteral(TREVALON_SOURCE_DIR), {QStringLiteral("*.api")}, QDir::Files,
                     QDirIterator::Subdirectories);
  static const QRegularExpression kUnit(QStringLiteral(R"(^unit (\w+);)"));
  while (files.hasNext()) {
    const QString file = files.next();
    unitFiles.insert(kUnit.match(ReadText(file)).captured(1), file);
  }
  static const QRegularExpression kAdded(QStringLiteral(R"(AddPSPlugin\(ScriptUnit(\w+)\(\)\))"));
  // Full declarations only: those in advance end with "forward;".
  static const QRegularExpression kHeading(QStringLiteral(R"(^\s*(I\w+) = interface\(\w+\) \[[^;\n]*$)"),
                                           QRegularExpression::MultilineOption);
  QStringList declared;
  const QString plugins = ReadText(QStringLiteral(TREVALON_SOURCE_DIR "/modules/Scripting/TCoreScriptPlugin.cpp")) +
                          ReadText(QStringLiteral(TREVALON_SOURCE_DIR "/modules/Audio/TBassAudioScriptPlugin.cpp"));
  for (auto unit = kAdded.globalMatch(plugins); unit.hasNext();) {
    const QString name = unit.next().captured(1);
    ASSERT_TRUE(unitFiles.contains(name)) << name.toStdString();
    for (auto heading = kHeading.globalMatch(ReadText(unitFiles[name])); heading.hasNext();)
      declared.append(heading.next().captured(1));
  }
  static const QRegularExpression kListed(QStringLiteral(R"(^\s*(I\w+) = interface\(\w+\)\s*$)"),
                                          QRegularExpression::MultilineOption);
  QStringList listed;
  for (auto heading = kListed.globalMatch(ReadText(QStringLiteral(TREVALON_LISTING_FILE))); heading.hasNext();)
    listed.append(heading.next().captured(1));
  EXPECT_EQ(declared.join(QLatin1Char(' ')).toStdString(), listed.join(QLatin1Char(' ')).toStdString());
}

}  // namespace
