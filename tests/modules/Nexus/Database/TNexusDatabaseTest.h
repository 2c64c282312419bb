#pragma once

#include "Classes/Instance/TInstanceTest.h"

#include "support/TNexusFakeServer.h"

#include "modules/Nexus/Database/TNexusDatabase.h"

#include "Classes/Instance/IDatabaseTree.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

class IPlaylist;

inline void PrintTo(const QString& iText, std::ostream* oStream) {
  *oStream << '"' << iText.toStdString() << '"';
}

// Field identifiers of the test server's Default station "KXYZ" beside the built-in ones (Artist
// 102, Title 103, Duration 12, ID 101, Comment 144, End Type 111, Category and Color Key 3).
namespace NexusTestFields {
inline constexpr int kFilename = 20;
inline constexpr int kItemType = 21;
inline constexpr int kMetadata = 22;
inline constexpr int kRegionalized = 23;
inline constexpr int kRamp1Seconds = 31;
inline constexpr int kRamp2Seconds = 32;
inline constexpr int kRamp2MMSS = 35;
inline constexpr int kMood = 17;
}  // namespace NexusTestFields

// An instance with the core and scheduling-server modules whose one configured server ("KXYZ",
// audio folder "audio" of the temporary folder) is a fake on loopback; databases made by Connect are
// deactivated at the end of the test.
class TNexusDatabaseTest : public TInstanceTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // A scheduling-server database of the test server, changed by iSetup, in the instance's database
  // list, connected.
  Ref<TNexusDatabase> Connect(const std::function<void(TNexusDatabase&)>& iSetup = {});
  // A "song" element with the fields (identifier, text).
  static QString Song(const QString& iSongID, std::initializer_list<std::pair<int, QString>> iFields);
  // What the server answers to the command from now on: the inner XML of "contents", or errors.
  void Reply(const QString& iCommand, const QString& iContents);
  void ReplyErrors(const QString& iCommand, const QStringList& iErrors);
  // The commands the server received, in order.
  QStringList Commands();
  // The text of the elements of the last request of that command that the path selects.
  QStringList LastRequestTexts(const QString& iCommand, const QString& iPath);
  QStringList Titles(const Ref<IPlaylist>& iPlaylist);
  // The children a browse of a node of that type and data adds, as "type caption[data]" with "+"
  // for a node with children, else "=duration".
  QStringList TreeChildren(const Ref<IDatabase>& iDatabase, TDatabaseTreeNodeType iType, const QString& iData = {});

  TNexusFakeServer fServer;
  std::vector<Ref<IDatabase>> fDatabases;
};
