#pragma once

#include "Classes/Objects/IUpdateObject.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class QIODevice;

// A blob of bytes kept inside an object (an item's icon picture) and stored as Base64 text. It
// keeps the MD5 digest of its content ("GetHash", 32 upper-case hexadecimal digits, empty until the
// first change) and sends its change message, with every bit set, after each change of content.
// Reads take the read lock, everything else the update lock.
class IInlineData : public virtual IUpdateObject {
public:
  static constexpr TGUID IID = "{E054EA6F-161B-44BC-BD85-A52E9C7EB6B9}"_guid;

  // Copies iValue's content, taken under iValue's own lock before this blob is locked.
  virtual void Assign(const Ref<IInlineData>& iValue) = 0;
  virtual void Clear() = 0;
  virtual bool HasData() = 0;
  // Standard alphabet, "=" padding, no line breaks; empty text for an empty blob.
  virtual QString GetBase64String() = 0;
  virtual std::int64_t GetSize() = 0;
  virtual QString GetHash() = 0;
  // The content itself.
  virtual QByteArray AsString() = 0;
  // Every character outside the Base64 alphabet ("=" and line breaks included) is skipped.
  virtual void SetBase64String(const QString& iValue) = 0;
  // Appends the bytes.
  virtual void Write(const char* iFrom, int iCount) = 0;
  // Writes the whole content at the device's position; raises EOSError when writing fails.
  virtual void WriteToStream(QIODevice& iStream) = 0;
  // Replaces the file atomically; raises EOSError when it cannot be written.
  virtual void SaveToFile(const QString& iFilename) = 0;
  // Raises EOSError and keeps the content when the file cannot be read.
  virtual void LoadFromFile(const QString& iFilename) = 0;
  // The whole device from its start.
  virtual void LoadFromStream(QIODevice& iStream) = 0;
};
