/*
 * Supplies what the database tests share: an instance with the needed modules, a factory call for
 * databases, and helpers that turn results into string lists. Children lets a database fill a
 * recording tree and formats the nodes it kept, while Search collects hits in a new playlist and
 * returns their titles. Databases made through NewDatabase are remembered, so that TearDown can
 * deactivate them before the instance goes away.
 */
#include "TMiscDatabasesTest.h"

#include "modules/Audio/TBassAudioModule.h"
#include "modules/Core/TCoreModule.h"
#include "modules/MiscDatabases/GUI/TMiscDatabasesModule.h"
#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Instance/IFactory.h"

#include <gtest/gtest.h>

// The parent number is ignored, so nodes are kept as one flat list in the order the database adds
// them.
std::uint32_t TRecordingDatabaseTree::AddNode(std::uint32_t, const Ref<IDatabase>& iDatabase,
                                              TDatabaseTreeNodeType iNodeType, const QString& iCaption,
                                              bool iExpectChildren, TTimeValue iDuration,
                                              const QString& iData, const QString& iData2,
                                              std::int32_t iSubType, const Ref<IPlaylistItem>& iItem) {
  // The values must follow the field order of TDatabaseNodeData, where the duration comes before
  // the flag for children, the reverse of the parameter order.
  fNodes.push_back(
      {iDatabase, iNodeType, iCaption, iDuration, iExpectChildren, iData, iData2, iSubType, iItem});
  // The size after the insertion serves as the node's number: the first node is 1, and 0 never
  // names a node.
  return static_cast<std::uint32_t>(fNodes.size());
}

TDatabaseNodeData TRecordingDatabaseTree::GetDataOfNode(std::uint32_t iNode) {
  // Numbers start at 1 and the vector at 0, hence the subtraction. A number outside the list gives
  // empty data instead of reading past the vector.
  return iNode >= 1 && iNode <= fNodes.size() ? fNodes[iNode - 1] : TDatabaseNodeData{};
}

void TMiscDatabasesTest::SetUp() {
  TInstanceTest::SetUp();
  CreateInstance(
      {&TCoreModule::ClassInfo(), &TBassAudioModule::ClassInfo(), &TMiscDatabasesModule::ClassInfo()})
      ->Initialize();
}

void TMiscDatabasesTest::TearDown() {
  // Deactivation has to come before the base class tears down the instance that these databases
  // were created from.
  for (const Ref<IDatabase>& database : fDatabases) database->SetActive(false);
  fDatabases.clear();
  TInstanceTest::TearDown();
}

Ref<IDatabase> TMiscDatabasesTest::NewDatabase(const QString& iClassID) {
  const auto database =
      Supports<IDatabase>(Instance()->GetFactory()->CreateObjectByClassID(IDatabase::IID, iClassID));
  // GoogleTest's ASSERT macros work only in functions returning void, so a class ID the factory
  // can't create is reported without leaving this function.
  EXPECT_TRUE(database) << iClassID.toStdString();
  // The extra reference keeps the database alive until TearDown, even when the test has dropped
  // its own.
  fDatabases.push_back(database);
  return database;
}

QStringList TMiscDatabasesTest::Children(const Ref<IDatabase>& iDatabase, TDatabaseTreeNodeType iType,
                                         const QString& iCaption, const QString& iData) {
  const auto tree = MakeRef<TRecordingDatabaseTree>();
  TDatabaseNodeData parent;
  parent.Database = iDatabase;
  parent.NodeType = iType;
  parent.Caption = iCaption;
  parent.Data = iData;
  // AddNode drops the parent number, so the 7 leaves no trace in the recorded nodes.
  iDatabase->FillDatabaseTree(tree, 7, parent);
  QStringList result;
  for (const TDatabaseNodeData& node : tree->fNodes) {
    // A node of type 1 with caption "Waterloo", data "0" and duration 0.2 becomes "1
    // Waterloo[0]=0.2". Empty data leaves out the brackets, and a node that expects children gets
    // no duration.
    QString text = QString::number(node.NodeType) + u' ' + node.Caption;
    if (!node.Data.isEmpty()) text += u'[' + node.Data + u']';
    if (!node.ExpectChildren) text += u'=' + QString::number(node.Duration);
    result << text;
  }
  return result;
}

QStringList TMiscDatabasesTest::Titles(const Ref<IPlaylist>& iPlaylist) {
  QStringList result;
  for (int i = 0; i < iPlaylist->GetCount(); ++i) result << iPlaylist->GetItem(i)->GetTitle();
  return result;
}

QStringList TMiscDatabasesTest::Search(const Ref<IDatabase>& iDatabase, const QString& iTerm) {
  // Each search fills its own playlist, so hits of an earlier search can't mix with these.
  const Ref<IPlaylist> found = CreatePlaylist(Instance());
  iDatabase->SearchItems({iTerm, {}, 0}, found);
  return Titles(found);
}
