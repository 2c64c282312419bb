/*
 * Gives database tests an instance whose configuration points at a fake scheduling server. SetUp
 * writes the server's settings first and initializes the instance afterwards; Connect then makes
 * databases with the same address and station, which TearDown deactivates. Tests set answers
 * through Reply or ReplyErrors before the action that asks for them, and check the requests
 * through Commands and LastRequestTexts. Browsing is checked as lists of strings, one for each
 * node the database adds.
 */
#include "TNexusDatabaseTest.h"

#include "modules/Core/TCoreModule.h"
#include "modules/Nexus/Database/TNexusDatabaseModule.h"
#include "modules/Nexus/TNexusModule.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/ISXMLDocument.h"
#include "Classes/Instance/IDatabaseList.h"
#include "Classes/Instance/IFactory.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace NexusTestFields;

namespace {

// Keeps the nodes a database adds.
class TRecordingTree : public TInterfacedObject, public virtual IDatabaseTree {
public:
  // Puts type, caption and data into one string. A node of type 2 with caption "Rock" and data "R"
  // becomes "2 Rock[R]+" if it expects children, or "2 Rock[R]=180" with a duration of 180. Empty
  // data leaves the brackets out, and the duration of a node with children is not recorded.
  std::uint32_t AddNode(std::uint32_t, const Ref<IDatabase>&, TDatabaseTreeNodeType iNodeType, const QString& iCaption,
                        bool iExpectChildren, TTimeValue iDuration, const QString& iData, const QString&,
                        std::int32_t, const Ref<IPlaylistItem>&) override {
    QString text = QString::number(iNodeType) + u' ' + iCaption;
    if (!iData.isEmpty()) text += u'[' + iData + u']';
    text += iExpectChildren ? QStringLiteral("+") : u'=' + QString::number(iDuration);
    fNodes.append(text);
    // The count after appending serves as identifier, so the first node gets 1 and none gets 0.
    return static_cast<std::uint32_t>(fNodes.size());
  }
  TDatabaseNodeData GetDataOfNode(std::uint32_t) override { return {}; }
  QString GetCaptionOfNode(std::uint32_t) override { return {}; }

  QStringList fNodes;
};

}  // namespace

void TNexusDatabaseTest::SetUp() {
  TInstanceTest::SetUp();
  QDir().mkpath(TempPath("config"));
  QDir().mkpath(TempPath("audio"));
  QDir().mkpath(TempPath("external"));
  CreateInstance({&TCoreModule::ClassInfo(), &TNexusModule::ClassInfo(), &TNexusDatabaseModule::ClassInfo()});
  const Ref<IConfiguration> config = fInstance->GetConfig();
  const QString category = QStringLiteral("MusicMaster");
  const QString section = QStringLiteral("NexusBackend0");
  const auto write = [&](const QString& iKey, const QString& iValue) {
    config->WriteString(category, section, iKey, iValue);
  };
  write(QStringLiteral("Type"), QStringLiteral("NexusBackendSettings"));
  write(QStringLiteral("URL"), fServer.URL());
  write(QStringLiteral("AudioPath"), TempPath("audio"));
  write(QStringLiteral("Default_ID"), QStringLiteral("KXYZ"));
  // Each pair becomes one key with the field's number as text, such as
  // "Default_FixedField_Filename" with "20".
  for (const auto& [key, field] : {std::pair{"Filename", kFilename}, std::pair{"ItemType", kItemType},
                                   std::pair{"Metadata", kMetadata}, std::pair{"Regionalized", kRegionalized},
                                   std::pair{"Ramp1Seconds", kRamp1Seconds}, std::pair{"Ramp2Seconds", kRamp2Seconds},
                                   std::pair{"Ramp2MMSS", kRamp2MMSS}})
    write(QStringLiteral("Default_FixedField_") + QString::fromLatin1(key), QString::number(field));
  write(QStringLiteral("Default_Attribute_Mood"), QString::number(kMood));
  // Comes after the writes, so that whatever initializing reads from the configuration already has
  // the server in it.
  fInstance->Initialize();
}

void TNexusDatabaseTest::TearDown() {
  // The databases go before the base class takes the instance down. The fake server is a member of
  // the fixture and still exists here.
  for (const Ref<IDatabase>& database : fDatabases) database->SetActive(false);
  fDatabases.clear();
  TInstanceTest::TearDown();
}

Ref<TNexusDatabase> TNexusDatabaseTest::Connect(const std::function<void(TNexusDatabase&)>& iSetup) {
  const auto database = Supports<TNexusDatabase>(
      fInstance->GetFactory()->CreateObjectByClassID(IDatabase::IID, QStringLiteral("MusicMasterNexus")));
  EXPECT_TRUE(database);
  {
    // The block ends the guard before the database is added to the list and activated.
    TUpdateGuard guard(*database);
    database->SetNexusURL(fServer.URL());
    database->SetNexusStation(QStringLiteral("KXYZ"));
    // One value is changed in what GetConfig returned and the whole is set back, so the other
    // values return as they were read.
    const Ref<IConfigValues> values = database->GetConfig();
    values->WriteString(QStringLiteral("ExternalContentDirectory"), TempPath("external"));
    database->SetConfig(values);
    // Runs last, so a test can override any setting made above; an empty function is skipped.
    if (iSetup) iSetup(*database);
  }
  fInstance->GetDatabases()->Add(Ref<IDatabase>(database));
  fDatabases.push_back(database);
  database->SetActiveSync();
  return database;
}

// Escaping keeps a text such as "A & B" from breaking the XML, and quotes in the song's identifier
// from ending the attribute.
QString TNexusDatabaseTest::Song(const QString& iSongID, std::initializer_list<std::pair<int, QString>> iFields) {
  QString result = "<song songId=\"" + iSongID.toHtmlEscaped() + "\">";
  for (const auto& [id, text] : iFields)
    result += "<field id=\"" + QString::number(id) + "\">" + text.toHtmlEscaped() + "</field>";
  return result + "</song>";
}

void TNexusDatabaseTest::Reply(const QString& iCommand, const QString& iContents) {
  // The contents go in unescaped, so they must be well-formed XML, as Song returns it.
  fServer.SetReply(iCommand, TNexusFakeServer::Reply(iContents.toUtf8()));
}

void TNexusDatabaseTest::ReplyErrors(const QString& iCommand, const QStringList& iErrors) {
  fServer.SetReply(iCommand, TNexusFakeServer::ErrorReply(iErrors));
}

QStringList TNexusDatabaseTest::Commands() {
  QStringList result;
  for (const TNexusFakeRequest& request : fServer.Requests()) result.append(request.Command);
  return result;
}

QStringList TNexusDatabaseTest::LastRequestTexts(const QString& iCommand, const QString& iPath) {
  const std::vector<TNexusFakeRequest> requests = fServer.Requests(iCommand);
  // The placeholder tells a command that was never sent from a path that selects nothing, which
  // gives an empty list.
  if (requests.empty()) return {QStringLiteral("(no request)")};
  const Ref<ISXMLNode> root = CreateXMLDocFromXML(QString::fromUtf8(requests.back().Body))->GetDocumentElement();
  QStringList result;
  const Ref<ISXMLNodeList> nodes = root->SelectNodes(iPath);
  for (int i = 0; i < nodes->GetCount(); ++i) result.append(nodes->GetItem(i)->GetNodeText());
  return result;
}

QStringList TNexusDatabaseTest::Titles(const Ref<IPlaylist>& iPlaylist) {
  QStringList result;
  for (int i = 0; i < iPlaylist->GetCount(); ++i) result.append(iPlaylist->GetItem(i)->GetTitle());
  return result;
}

QStringList TNexusDatabaseTest::TreeChildren(const Ref<IDatabase>& iDatabase, TDatabaseTreeNodeType iType,
                                             const QString& iData) {
  // A new tree for each call keeps the nodes of different browses apart. It ignores the parent's
  // identifier, so the 1 passed below has no effect on the result.
  const auto tree = MakeRef<TRecordingTree>();
  TDatabaseNodeData parent;
  parent.Database = iDatabase;
  parent.NodeType = iType;
  parent.Data = iData;
  iDatabase->FillDatabaseTree(tree, 1, parent);
  return tree->fNodes;
}
