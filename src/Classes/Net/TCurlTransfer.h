#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include <curl/curl.h>

// One libcurl transfer run on the calling thread. Adds what the clients share: TLS 1.2 or newer with
// the peer verified against the system store unless switched off, a read time-out measured on the
// process clock from the last byte that moved (libcurl itself only knows a total time-out), and
// exceptions thrown by the data callbacks carried across libcurl and raised again from Perform.
class TCurlTransfer {
public:
  // Receives body bytes; may throw to end the transfer.
  using TDataSink = std::function<void(const char* iData, qsizetype iSize)>;
  // Fills oBuffer with up to iCapacity bytes of the upload and returns how many; 0 ends the upload.
  using TDataSource = std::function<qsizetype(char* oBuffer, qsizetype iCapacity)>;
  // Receives every response header line without its line end (status lines included).
  using THeaderSink = std::function<void(const QByteArray& iLine)>;

  TCurlTransfer();
  ~TCurlTransfer();
  TCurlTransfer(const TCurlTransfer&) = delete;
  TCurlTransfer& operator=(const TCurlTransfer&) = delete;

  CURL* Handle() const { return fCurl; }
  void SetOption(CURLoption iOption, long iValue);
  void SetOption(CURLoption iOption, const QByteArray& iValue);
  // A string list option (headers, mail recipients); the list lives as long as the transfer.
  void SetOption(CURLoption iOption, const QList<QByteArray>& iLines);

  // 0 or less: no read time-out.
  void SetReadTimeout(int iMilliseconds) { fReadTimeout = iMilliseconds; }
  void SetPeerVerification(bool iVerify);
  void SetSink(TDataSink iSink) { fSink = std::move(iSink); }
  void SetSource(TDataSource iSource);
  void SetHeaderSink(THeaderSink iSink) { fHeaderSink = std::move(iSink); }
  // Makes a part of this transfer's multipart body read its iSize bytes (-1 when unknown) from
  // iSource while the request goes out; iRewind puts the source back to its start when the request
  // is sent again (a redirect), false when it cannot.
  void SetPartSource(curl_mimepart* iPart, qint64 iSize, TDataSource iSource, std::function<bool()> iRewind);

  // Runs the transfer. Throws ENetTimeout, ENetError, or what a callback threw.
  void Perform();
  long ResponseCode() const;

private:
  // An upload source, the body's or a part's, with the transfer its callbacks report to.
  struct TBoundSource {
    TCurlTransfer* Transfer;
    TDataSource Source;
    std::function<bool()> Rewind;  // a part's only: the body is not rewound
  };
  static size_t WriteCallback(char* iData, size_t iSize, size_t iCount, void* iSelf);
  static size_t ReadCallback(char* oBuffer, size_t iSize, size_t iCount, void* iSource);
  static size_t HeaderCallback(char* iData, size_t iSize, size_t iCount, void* iSelf);
  static int PartSeekCallback(void* iPart, curl_off_t iOffset, int iOrigin);
  // Runs a callback body; an exception is kept for Perform and the transfer is told to stop.
  template <class F>
  bool Guard(F&& iBody);
  void NoteActivity();
  void Raise(CURLcode iResult) const;

  CURL* fCurl = nullptr;
  std::vector<curl_slist*> fLists;
  TDataSink fSink;
  TBoundSource fSource{this, {}, {}};
  THeaderSink fHeaderSink;
  std::vector<std::unique_ptr<TBoundSource>> fPartSources;
  int fReadTimeout = 0;
  bool fTimedOut = false;
  std::int64_t fLastActivity = 0;  // clock ticks
  std::exception_ptr fCallbackError;
  char fErrorText[CURL_ERROR_SIZE] = {};
};
