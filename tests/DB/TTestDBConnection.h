#pragma once

#include "support/TFakeDBBackend.h"

#include "DB/TBaseDBConnection.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

// A connection (class ID "TestDBConnection") to the fake back end: CreateBackend hands out Backend
// unless the password is "wrong", which is refused as a server refuses a login. Its capabilities are
// set by the test.
class TTestDBConnection : public TBaseDBConnection {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  TTestDBConnection(const Ref<IInstanceData>& iInstance, TDBCapabilities iCapabilities);
  ~TTestDBConnection() override;

  TDBCapabilities GetDBCapabilities() override { return fCapabilities; }
  Ref<IDBBackend> CreateBackend(const QString& iUser, const QString& iPassword) override;
  // Files of a storage are the subclasses' own; none here. An upload is recorded with the bytes it
  // read (all of the stream for a length of 0) and gives the item back as stored.
  void DeleteFile(const QString&) override {}
  Ref<IFilePlaylistItem> UploadFileFromStream(QIODevice& iStream, qint64 iLength, const Ref<IFilePlaylistItem>& iItem,
                                              const QString& iStorage, const QString& iFilename,
                                              const QString& iFolder, const QString& iReplaceID,
                                              TDBOverwritePolicy iPolicy,
                                              const Ref<IProgressIndicator>& iProgress) override;
  struct TUpload {
    QByteArray Data;
    qint64 Length = 0;
    QStringList Arguments;  // storage, file name, folder, replace ID, policy key
  };
  std::vector<TUpload> Uploads;

  // The back end every login gets, with the answers a database of station 1 and storage 3 gives.
  Ref<TFakeDBBackend> Backend;

protected:
  Ref<IDBPermissions> GetLoginPermissions() override { return {}; }

private:
  const TDBCapabilities fCapabilities;
};
