#pragma once

#include "modules/Encoder/IBaseShoutcastEncoderConnection.h"
#include "modules/Encoder/TBaseBassEncEncoderConnection.h"
#include "platform/encoder/TCastSource.h"

#include <cstdint>
#include <memory>
#include <mutex>

class TAudioEncoder;
class TSimpleThread;

// What a listener request asks: the address, and for Icecast its basic credentials.
struct TListenersRequest {
  QString URL;
  QString User;
  QString Password;
};

// The shared behaviour of Shoutcast and Icecast sources. An "EncoderConnectThread" connects when
// the connection is activated, looks at the running stream every ConnectDelay seconds and
// reconnects ReconnectDelay seconds after a drop; an "EncoderFetchListenersThread" asks the server
// for its listener count every FetchListenersInterval seconds. Titles of the items that start in
// the connection's regions go to the server (after TitleUpdateDelay seconds when set) on the
// connection's own "EncoderTitleThread", so no caller and no other object waits for the server; titles
// that come while the server is slow collapse into the latest. A new stream takes titles only once
// its server can (see TCastSource::TakesTitles): the connect thread asks every few tenths of a
// second, and the latest title set meanwhile goes out then. Waits run on the process's clock. No
// thread holds the lock over a request; each gives up waiting for the lock once the connection is
// being destroyed.
class TBaseShoutcastEncoderConnection : public TBaseBassEncEncoderConnection,
                                        public virtual IBaseShoutcastEncoderConnection {
public:
  static const TInstanceObjectClass& ClassInfo();
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }

  explicit TBaseShoutcastEncoderConnection(const Ref<IInstanceData>& iInstance);
  ~TBaseShoutcastEncoderConnection() override;

  TPlaylistItemTypes GetIncludeItemTypes() override { return ReadLocked(fIncludeItemTypes); }
  void SetIncludeItemTypes(const TPlaylistItemTypes& iValue) override {
    SetField(fIncludeItemTypes, cdECGeneral, iValue);
  }
  void SetStreamTitle(const QString& iTitle, bool iImmediately) override;

  // The fields; a changed login, public flag or streaming switch restarts an active connection.
  QString GetUser() { return ReadLocked(fUser); }
  void SetUser(const QString& iValue) { SetField(fUser, cdECConnectionDetails, iValue); }
  QString GetPassword() { return ReadLocked(fPassword); }
  void SetPassword(const QString& iValue) { SetField(fPassword, cdECConnectionDetails, iValue); }
  QString GetLogFormat() { return ReadLocked(fLogFormat); }
  void SetLogFormat(const QString& iValue) { SetField(fLogFormat, 0, iValue); }
  int GetTitleUpdateDelay() { return ReadLocked(fTitleUpdateDelay); }
  void SetTitleUpdateDelay(int iValue) { SetField(fTitleUpdateDelay, 0, iValue); }
  TEncoderConnectionCharset GetCharset() { return ReadLocked(fCharset); }
  void SetCharset(TEncoderConnectionCharset iValue) { SetField(fCharset, 0, iValue); }
  bool GetPublic() { return ReadLocked(fPublic); }
  void SetPublic(bool iValue) { SetField(fPublic, cdECConnectionDetails, iValue); }
  int GetConnectDelay() { return ReadLocked(fConnectDelay); }
  void SetConnectDelay(int iValue) { SetField(fConnectDelay, 0, iValue); }
  int GetReconnectDelay() { return ReadLocked(fReconnectDelay); }
  void SetReconnectDelay(int iValue) { SetField(fReconnectDelay, 0, iValue); }
  bool GetNoStreaming() { return ReadLocked(fNoStreaming); }
  void SetNoStreaming(bool iValue) { SetField(fNoStreaming, cdECConnectionDetails, iValue); }
  int GetFetchListenersInterval() { return ReadLocked(fFetchListenersInterval); }
  void SetFetchListenersInterval(int iValue) { SetField(fFetchListenersInterval, 0, iValue); }

  // The source address the encoder connects to ("host:port/mount", "host:port[,sid]").
  virtual QString GetServerAddress() = 0;
  virtual TListenersRequest GetListenersURL() = 0;
  // The listener count of the server's answer; raises when the answer has none.
  virtual int ParseListeners(const QString& iResponse) = 0;
  virtual TEncoderConnectionCharset GetDefaultCharset() = 0;

protected:
  // Subclasses call it first in their destructors: the threads use their virtual operations.
  void StopThreads();
  std::unique_ptr<TMessageQueue> CreateMessageQueue() override;
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
  QString GetDefaultCaption() override;
  // Also a host name is needed.
  QString SettingsError() override;
  void StartConnection() override;
  void StopConnection() override;
  void DoItemStarted(const Ref<IPlaylistItem>& iItem, int iRegion) override;
  // The bare host: without a leading "http://" or "https://".
  QString BareHost();
  // The login of the server's source and administration requests; under the lock.
  const QString& Password() const { return fPassword; }
  const QString& User() const { return fUser; }

private:
  void ConnectThread();
  void FetchListenersThread();
  void TitleThread();
  // The update bracket of the connection's own threads: it tries the lock without a limit,
  // but gives up (not Owns) once the connection is being destroyed, whose destructor may hold the
  // lock (a list frees its items under it) while it waits for these threads.
  class TThreadBracket {
  public:
    explicit TThreadBracket(TBaseShoutcastEncoderConnection& iOwner);
    ~TThreadBracket();
    TThreadBracket(const TThreadBracket&) = delete;
    TThreadBracket& operator=(const TThreadBracket&) = delete;
    bool Owns() const { return fOwns; }

  private:
    TBaseShoutcastEncoderConnection& fOwner;
    bool fOwns = false;
  };
  // One attempt to connect, without the lock; raises what went wrong.
  void Connect();
  // Under the lock: the server, login and stream details of the connection's requests.
  TCastSettings CastSettings();
  void EncoderNotify(int iStatus, const QString& iMessage);
  QByteArray EncodeText(const QString& iText);
  void QueueTitle(const QString& iTitle, bool iDelayed);
  // Under the lock: whether a title may go to the server now (a stream of ours runs and takes them,
  // or the connection only sends titles and counts listeners).
  bool TakesTitles() const { return fTakesTitles; }
  // Asks the server whether the new stream takes titles yet, without the lock; from then on the
  // titles go out, the latest first.
  void CheckTakesTitles();
  void StopEncoder();
  void Log(TLogCategory iCategory, const QString& iText);

  QString fUser;
  QString fPassword;
  QString fLogFormat;
  int fTitleUpdateDelay = 0;
  TPlaylistItemTypes fIncludeItemTypes;
  TEncoderConnectionCharset fCharset = eccsAuto;
  bool fPublic = true;
  int fConnectDelay = 5;
  int fReconnectDelay = 10;
  bool fNoStreaming = false;
  int fFetchListenersInterval = 30;
  QString fMetadata;

  std::unique_ptr<TAudioEncoder> fEncoder;
  std::shared_ptr<TCastSource> fCast;
  // What the stream was started with: the server and login of its title requests.
  TCastSettings fCastSettings;
  bool fTakesTitles = false;
  // When the stream started (the clock's ticks): a server that does not tell when it takes titles
  // is taken to do so a while after that.
  std::int64_t fStreamStartTicks = 0;
  // The title the title thread sends next, when one is pending.
  QString fPendingTitle;
  bool fTitlePending = false;
  // The encoder's last notification, which says why a stream was lost.
  std::atomic<int> fLastNotification{0};
  std::unique_ptr<TSimpleThread> fConnectThread;
  std::unique_ptr<TSimpleThread> fFetchListenersThread;
  std::unique_ptr<TSimpleThread> fTitleThread;
  std::once_flag fThreadsStarted;
};
