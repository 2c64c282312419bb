/*
 * Checks a blob that holds bytes together with their digest and converts them to and from Base64,
 * files and streams. Content enters through Write, SetBase64String, Assign or a load, and the
 * tests compare the bytes, size and hash that come out. Further tests cover change messages, two
 * threads assigning in opposite directions, and failed loads and saves.
 */
#include "TPlaylistTest.h"

#include "Playlist/TInlineData.h"
#include "Classes/Base/EOSError.h"
#include "Classes/Base/MD5.h"
#include "support/FullDisk.h"

#include <QBuffer>

#include <thread>

#include <gtest/gtest.h>

class InlineData : public TPlaylistTest {
protected:
  Ref<TInlineData> NewBlob() { return MakeRef<TInlineData>(Instance()); }
  static QString Digest(const QByteArray& iBytes) { return DigestToHexText(DigestOfAnsiString(iBytes)); }
};

TEST_F(InlineData, KeepsTheDigestOfItsContent) {
  const Ref<TInlineData> blob = NewBlob();
  EXPECT_FALSE(blob->HasData());
  EXPECT_EQ(blob->GetSize(), 0);
  EXPECT_EQ(blob->GetHash(), "");
  EXPECT_EQ(blob->GetBase64String(), "");
  EXPECT_TRUE(blob->AsString().isEmpty());
  // A new blob has an empty hash, but clearing it sets the digest of zero bytes, so the two empty
  // states can be told apart by GetHash.
  blob->Clear();
  EXPECT_EQ(blob->GetHash(), Digest({}));

  // Attached after Clear, so the two messages expected below belong to Write and to the emptying
  // SetBase64String.
  TRecordingObserver changes(Instance());
  blob->AddObserver(changes.Handle());
  blob->Write("0123456789", 10);
  EXPECT_EQ(blob->GetSize(), 10);
  EXPECT_EQ(blob->GetHash(), Digest("0123456789"));
  blob->SetBase64String({});
  EXPECT_EQ(blob->GetSize(), 0);
  // Messages must have been delivered before the observer's list is read.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(changes.MessageTypes(), (std::vector<QString>{"CHANGE", "CHANGE"}));
  EXPECT_EQ(changes.Messages()[0].Data[0].toUInt(), 0xFFFFFFFF);
}

TEST_F(InlineData, ReadsAnyBase64Text) {
  const QByteArray bytes =
      QByteArray("The quick brown fox jumps over the lazy dog, twice over the lazy dog.").repeated(3);
  const QString oneLine = QString::fromLatin1(bytes.toBase64());
  QString broken;
  // Breaks the 276 characters into lines of 76, the last one shorter, so that line ends also fall
  // inside the encoded text.
  for (int i = 0; i < oneLine.size(); i += 76) broken += oneLine.mid(i, 76) + "\r\n";
  const Ref<TInlineData> blob = NewBlob();
  blob->SetBase64String(broken);
  EXPECT_EQ(blob->AsString(), bytes);
  EXPECT_EQ(blob->GetBase64String(), oneLine);
  // Stray characters are skipped; two or three left over give one or two bytes.
  blob->SetBase64String("QU*JD-RA");
  EXPECT_EQ(blob->AsString(), "ABCD");
  blob->SetBase64String("QUI");
  EXPECT_EQ(blob->AsString(), "AB");
  blob->SetBase64String("!!!");
  EXPECT_FALSE(blob->HasData());
}

TEST_F(InlineData, AssignCopiesContentAndHash) {
  const Ref<TInlineData> source = NewBlob(), target = NewBlob();
  source->SetBase64String("AAECAwQ=");
  target->Assign(source);
  EXPECT_EQ(target->AsString(), source->AsString());
  EXPECT_EQ(target->GetHash(), source->GetHash());
}

// The threads assign in opposite directions. If Assign locked its own blob and then the source,
// each thread could hold one lock and wait for the other; the many rounds make such an overlap
// likely. A deadlock would show as a test that hangs.
TEST_F(InlineData, BlobsAssignedFromEachOtherAtOnceDoNotDeadlock) {
  const Ref<TInlineData> a = NewBlob(), b = NewBlob();
  a->SetBase64String("AAAA");
  b->SetBase64String("BBBB");
  std::thread other([&] {
    for (int i = 0; i < 2000; ++i) b->Assign(a);
  });
  for (int i = 0; i < 2000; ++i) a->Assign(b);
  other.join();
  EXPECT_EQ(a->AsString(), b->AsString());
}

// Adds nothing to the fixture; the separate suite name lets these tests be selected or left out by
// filter.
class InlineDataFullDiskIntegration : public InlineData {};

// Saved on a full disk, the old file stays and the error is raised (an unchecked flush once left a
// truncated file behind).
TEST_F(InlineDataFullDiskIntegration, SaveKeepsTheOldFileAndRaises) {
  const Ref<TInlineData> blob = NewBlob();
  const QByteArray content(20000, 'n');
  blob->Write(content.constData(), static_cast<int>(content.size()));
  const QByteArray old = "old content";
  const TFullDiskSave save =
      SaveOnFullDisk(old, 4096, [&](const QString& iPath) { blob->SaveToFile(iPath); });
  EXPECT_TRUE(KeptOldFileAndRaised(save, old, typeid(EOSError)));
}

TEST_F(InlineData, FilesAndStreams) {
  const Ref<TInlineData> blob = NewBlob();
  blob->SetBase64String("AAECAwQ=");
  const QString path = TempPath("icon.bin");
  blob->SaveToFile(path);
  const Ref<TInlineData> loaded = NewBlob();
  loaded->LoadFromFile(path);
  EXPECT_EQ(loaded->AsString(), blob->AsString());
  EXPECT_THROW(loaded->LoadFromFile(TempPath("missing.bin")), EOSError);
  // The failed load must leave the five bytes loaded before it in place.
  EXPECT_EQ(loaded->GetSize(), 5);
  EXPECT_THROW(blob->SaveToFile(TempPath("no/such/folder/icon.bin")), EOSError);

  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  buffer.write("xy");
  blob->WriteToStream(buffer);
  EXPECT_EQ(buffer.data(), QByteArray("xy") + blob->AsString());
  // The buffer stands at its end after the write, yet the result is its whole content, "xy"
  // included: loading starts at the beginning of the stream, not at its current position.
  loaded->LoadFromStream(buffer);
  EXPECT_EQ(loaded->AsString(), buffer.data());
}
