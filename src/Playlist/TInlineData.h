#pragma once

#include "Playlist/IInlineData.h"
#include "Classes/Objects/TUpdateObject.h"

// A blob of bytes with its MD5 digest, which stands for the content as it was at the end of the last
// update that changed it. The digest is computed when it is first asked for after such an update,
// not at the update's end: most blobs (covers handed to a view, icons loaded) are never asked, and
// the digest of a cover cost several times what reading it from its file costs. An item's icon blob is made with the item's lock at that moment and keeps it; the item
// hears of its changes through its message queue.
class TInlineData : public TUpdateObject, public virtual IInlineData {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  // A lock of its own without iSharedLock.
  explicit TInlineData(const Ref<IInstanceData>& iInstance, const Ref<IMutex>& iSharedLock = nullptr);

  void Assign(const Ref<IInlineData>& iValue) override;
  void Clear() override;
  bool HasData() override;
  QString GetBase64String() override;
  std::int64_t GetSize() override;
  QString GetHash() override;
  QByteArray AsString() override;
  void SetBase64String(const QString& iValue) override;
  void Write(const char* iFrom, int iCount) override;
  void WriteToStream(QIODevice& iStream) override;
  void SaveToFile(const QString& iFilename) override;
  void LoadFromFile(const QString& iFilename) override;
  void LoadFromStream(QIODevice& iStream) override;
  // Replaces the content with iData's bytes, shared rather than copied.
  void SetContent(QByteArray iData);

protected:
  void IncUpdateState() override;

private:
  QByteArray fData;
  // Valid unless fHashStale; "" until the first update.
  QString fHash;
  bool fHashStale = false;
};
