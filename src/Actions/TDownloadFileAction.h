#pragma once

#include "Actions/IActionKinds.h"
#include "Actions/TBaseAction.h"

// "DownloadFile": fetches a file over HTTP(S) or FTP (or, from a feed, its newest enclosure over
// HTTP(S)) into LocalFilename, which is written only once the whole file has arrived. URL and
// LocalFilename are used as stored, without text templates; the password is stored encoded.
class TDownloadFileAction : public TBaseAction, public virtual IDownloadFileAction {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TDownloadFileAction(const Ref<IInstanceData>& iInstance);

  // "description: URL".
  QString GetCaption() override;
  TDownloadType GetDownloadType() override { return ReadLocked(fDownloadType); }
  void SetDownloadType(TDownloadType iValue) override { SetFieldDefault(fDownloadType, iValue); }
  QString GetURL() override { return ReadLocked(fURL); }
  void SetURL(const QString& iValue) override { SetFieldDefault(fURL, iValue); }
  QString GetLocalFilename() override { return ReadLocked(fLocalFilename); }
  void SetLocalFilename(const QString& iValue) override { SetFieldDefault(fLocalFilename, iValue); }
  QString GetUser() override { return ReadLocked(fUser); }
  void SetUser(const QString& iValue) override { SetFieldDefault(fUser, iValue); }
  QString GetPassword() override { return ReadLocked(fPassword); }
  void SetPassword(const QString& iValue) override { SetFieldDefault(fPassword, iValue); }

protected:
  void DoExecute(int iDefaultPlaylist, int iTimeOffset) override;

private:
  void DownloadHTTP(const QUrl& iURL);
  void DownloadFTP(const QUrl& iURL);

  TDownloadType fDownloadType = dtDirect;
  QString fURL;
  QString fLocalFilename;
  QString fUser;
  QString fPassword;
};
