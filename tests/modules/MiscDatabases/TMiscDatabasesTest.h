#pragma once

#include "Classes/Instance/TInstanceTest.h"

#include "Classes/Base/TInterfacedObject.h"
#include "Classes/Instance/IDatabase.h"
#include "Classes/Instance/IDatabaseTree.h"

#include <QString>
#include <QStringList>

#include <map>
#include <ostream>
#include <vector>

class IPlaylist;

inline void PrintTo(const QString& iText, std::ostream* oStream) {
  *oStream << '"' << iText.toStdString() << '"';
}

// A database tree that keeps the nodes a database adds, by parent.
class TRecordingDatabaseTree : public TInterfacedObject, public virtual IDatabaseTree {
public:
  std::uint32_t AddNode(std::uint32_t iParent, const Ref<IDatabase>& iDatabase,
                        TDatabaseTreeNodeType iNodeType, const QString& iCaption, bool iExpectChildren,
                        TTimeValue iDuration, const QString& iData, const QString& iData2,
                        std::int32_t iSubType, const Ref<IPlaylistItem>& iItem) override;
  TDatabaseNodeData GetDataOfNode(std::uint32_t iNode) override;
  QString GetCaptionOfNode(std::uint32_t iNode) override { return GetDataOfNode(iNode).Caption; }

  std::vector<TDatabaseNodeData> fNodes;
};

// An instance with the core, audio and foreign-database modules.
class TMiscDatabasesTest : public TInstanceTest {
protected:
  void SetUp() override;
  void TearDown() override;

  Ref<IInstanceData> Instance() const { return fInstance; }
  // A database of the class ID from the factory; deactivated at the end of the test.
  Ref<IDatabase> NewDatabase(const QString& iClassID);
  // The children of a node (of type iType, caption iCaption and data iData) as
  // "type caption[data]" texts, "=duration" appended for item nodes.
  QStringList Children(const Ref<IDatabase>& iDatabase, TDatabaseTreeNodeType iType,
                       const QString& iCaption = {}, const QString& iData = {});
  // The titles of a search's hits.
  QStringList Search(const Ref<IDatabase>& iDatabase, const QString& iTerm);
  static QStringList Titles(const Ref<IPlaylist>& iPlaylist);

  std::vector<Ref<IDatabase>> fDatabases;
};
