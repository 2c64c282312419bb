/*
 * Checks how a playlist version record is stored and when it reports a change. Records are filled
 * through their setters, written as XML and JSON, read back into new records and compared with the
 * source. An observer then counts the messages that the setters cause.
 */
#include "TDBTest.h"

#include "DB/TPlaylistVersionInfo.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"

#include <gtest/gtest.h>

class PlaylistVersionInfo : public TDBTest {
protected:
  Ref<IPlaylistVersionInfo> NewRecord() { return MakeRef<TPlaylistVersionInfo>(Instance()); }
};

TEST_F(PlaylistVersionInfo, ANewRecordSavesAsAnEmptyObjectWithoutClass) {
  const Ref<IPlaylistVersionInfo> record = NewRecord();
  EXPECT_EQ(record->Save()->AsJSon(), "{}");
  EXPECT_EQ(record->GetXML(), "<TPlaylistVersionInfo/>");
}

TEST_F(PlaylistVersionInfo, TheVersionIsAnElementAndTheEditFieldsAreAttributes) {
  const Ref<IPlaylistVersionInfo> record = NewRecord();
  record->SetVersion("3");
  EXPECT_EQ(record->GetXML(), "<TPlaylistVersionInfo><Version>3</Version></TPlaylistVersionInfo>");
  record->SetEditUser("anna");
  record->SetEditComputer("studio-2");
  record->SetEditTime(EncodeDateTime(2024, 5, 1, 10, 15, 30));

  // Both stored forms are loaded into fresh records, so a value can only have come from the stored
  // text. One loop then holds both to the same expectations.
  const Ref<IPlaylistVersionInfo> fromXML = NewRecord();
  fromXML->LoadFromXML(record->GetXMLDoc()->GetDocumentElement());
  const Ref<IPlaylistVersionInfo> fromJSON = NewRecord();
  fromJSON->Load(JSONToPersistentStorage(record->Save()->AsJSon()));
  for (const Ref<IPlaylistVersionInfo>& loaded : {fromXML, fromJSON}) {
    EXPECT_EQ(loaded->GetVersion(), "3");
    EXPECT_EQ(loaded->GetEditUser(), "anna");
    EXPECT_EQ(loaded->GetEditComputer(), "studio-2");
    EXPECT_EQ(loaded->GetEditTime(), EncodeDateTime(2024, 5, 1, 10, 15, 30));
    EXPECT_TRUE(loaded->Equals(record));
  }
  // Checks the member names themselves, which a round trip would not notice if saving and loading
  // used the same wrong name.
  const Ref<IPersistentObject> json = record->Save()->AsObject();
  for (const char* member : {"Version", "EditUser", "EditComputer", "EditTime"})
    EXPECT_TRUE(json->FindValue(member)) << member;
}

TEST_F(PlaylistVersionInfo, SettingAFieldToItsValueMarksNoChange) {
  const Ref<IPlaylistVersionInfo> record = NewRecord();
  record->SetVersion("7");
  TRecordingObserver observer(fInstance);
  record->AddObserver(observer.Handle());
  record->SetVersion("7");
  // The user was never set, so the empty string is already its value and must not count as a
  // change.
  record->SetEditUser("");
  // Messages are waited for before counting; otherwise one still on its way would be missed and
  // the empty list would prove nothing.
  EXPECT_TRUE(WaitUntilMessagesIdle());
  EXPECT_TRUE(observer.Messages().empty());
  record->SetVersion("8");
  EXPECT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(observer.Messages().size(), 1u);
  record->RemoveObserver(observer.Handle());
}
