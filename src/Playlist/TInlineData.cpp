/*
 * Keeps a block of bytes that can be set, appended to, loaded, saved and read as Base64. Changes
 * to the bytes go through SetContent or Write, which hold an update guard and report the change.
 * IncUpdateState then marks the digest stale, and GetHash works it out again on the next request.
 * Readers take a copy of the byte array under the lock and work on that.
 */
#include "Playlist/TInlineData.h"

#include "Classes/Base/EOSError.h"
#include "Classes/Base/Encodings.h"
#include "Classes/Base/MD5.h"
#include "Classes/Base/RegularFile.h"
#include "Classes/Base/TAtomicFileWriter.h"
#include "Classes/Objects/TReadGuard.h"

#include <QFile>
#include <QIODevice>

const TInstanceObjectClass& TInlineData::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TInlineData, TUpdateObject>(QStringLiteral("TInlineData"), {});
  return info;
}

TInlineData::TInlineData(const Ref<IInstanceData>& iInstance, const Ref<IMutex>& iSharedLock)
    : TUpdateObject(iInstance) {
  if (iSharedLock) SetSharedLock(iSharedLock);
}

void TInlineData::SetContent(QByteArray iData) {
  TUpdateGuard guard(*this);
  fData = std::move(iData);
  AddChanged(kAllChanged);
}

void TInlineData::Assign(const Ref<IInlineData>& iValue) {
  // The source's bytes are taken under its own lock alone: holding this blob's lock meanwhile
  // would deadlock two blobs assigned from each other at the same time.
  SetContent(iValue ? iValue->AsString() : QByteArray());
}

void TInlineData::Clear() {
  SetContent({});
}

bool TInlineData::HasData() {
  return !ReadLocked(fData).isEmpty();
}

QString TInlineData::GetBase64String() {
  return QString::fromLatin1(ReadLocked(fData).toBase64());
}

std::int64_t TInlineData::GetSize() {
  return ReadLocked(fData).size();
}

QString TInlineData::GetHash() {
  TReadGuard guard(*this);
  // The object's lock admits one thread at a time, readers too: the digest is made once.
  if (fHashStale) {
    // Made under the guard taken above, so the bytes cannot change between the digest and the
    // cleared flag.
    fHash = DigestToHexText(DigestOfAnsiString(fData));
    fHashStale = false;
  }
  return fHash;
}

QByteArray TInlineData::AsString() {
  return ReadLocked(fData);
}

void TInlineData::SetBase64String(const QString& iValue) {
  SetContent(DecodeBase64Mime(iValue.toLatin1()));
}

void TInlineData::Write(const char* iFrom, int iCount) {
  TUpdateGuard guard(*this);
  // Each call is an update of its own, but a run of small writes still costs one digest, made when
  // GetHash is next called.
  fData.append(iFrom, iCount);
  AddChanged(kAllChanged);
}

void TInlineData::WriteToStream(QIODevice& iStream) {
  // One snapshot serves both the write and the length check, so a change by another thread in
  // between cannot make them disagree.
  const QByteArray data = AsString();
  if (iStream.write(data) != data.size()) throw EOSError(iStream.errorString(), 0);
}

void TInlineData::SaveToFile(const QString& iFilename) {
  TAtomicFileWriter file(iFilename);
  // Commit comes last: if Write raises, the function is left without committing.
  file.Write(AsString());
  file.Commit();
}

void TInlineData::LoadFromFile(const QString& iFilename) {
  QFile file;
  OpenRegularFileOrRaise(file, iFilename);
  LoadFromStream(file);
}

void TInlineData::LoadFromStream(QIODevice& iStream) {
  // A sequential device such as a socket can neither be rewound nor tell its full size, so both
  // checks are left out for it.
  const bool seekable = !iStream.isSequential();
  if (seekable && !iStream.seek(0)) throw EOSError(iStream.errorString(), 0);
  QByteArray data = iStream.readAll();
  // readAll has no error result of its own; a length that differs from the device's size is how a
  // failed read shows.
  if (seekable && data.size() != iStream.size()) throw EOSError(iStream.errorString(), 0);
  // Reached after the checks have passed, so a failed load leaves the old content in place.
  SetContent(std::move(data));
}

void TInlineData::IncUpdateState() {
  TUpdateObject::IncUpdateState();
  fHashStale = true;
}
