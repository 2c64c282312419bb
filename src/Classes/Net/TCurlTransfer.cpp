/*
 * Wraps a libcurl easy handle and drives it through a multi handle on the caller's thread.
 * Options, sinks and sources are set first; Perform then pumps the handle while libcurl calls the
 * static callbacks, which find their object through the data pointer, note the activity and run
 * the caller's function inside Guard. An exception caught there waits in fCallbackError until
 * Perform has left libcurl and can throw it again. String lists and part sources stay with the
 * object, because libcurl keeps only pointers to them.
 */
#include "Classes/Net/TCurlTransfer.h"

#include "Classes/Net/ENetError.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

constexpr std::int64_t kCurlTransferMaxPoll = 100;  // milliseconds

// Transfers may be created on several threads at once, so call_once makes the others wait until
// the global set-up is complete.
void CurlTransferGlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TCurlMultiDeleter {
  void operator()(CURLM* iMulti) const { curl_multi_cleanup(iMulti); }
};

}  // namespace

TCurlTransfer::TCurlTransfer() {
  CurlTransferGlobalInit();
  fCurl = curl_easy_init();
  if (!fCurl) throw ENetError(Translate("Cannot create a network transfer"));
  SetOption(CURLOPT_NOSIGNAL, 1L);  // we run on many threads; signals would hit any of them
  // libcurl keeps the addresses of this buffer and of the object itself, so the object must stay
  // where it is for the life of the handle.
  curl_easy_setopt(fCurl, CURLOPT_ERRORBUFFER, fErrorText);
  curl_easy_setopt(fCurl, CURLOPT_WRITEFUNCTION, &TCurlTransfer::WriteCallback);
  curl_easy_setopt(fCurl, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(fCurl, CURLOPT_HEADERFUNCTION, &TCurlTransfer::HeaderCallback);
  curl_easy_setopt(fCurl, CURLOPT_HEADERDATA, this);
  SetOption(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  SetPeerVerification(true);
}

TCurlTransfer::~TCurlTransfer() {
  // The handle goes first, as it may still point to the lists freed after it.
  curl_easy_cleanup(fCurl);
  for (curl_slist* list : fLists) curl_slist_free_all(list);
}

void TCurlTransfer::SetOption(CURLoption iOption, long iValue) {
  if (const CURLcode result = curl_easy_setopt(fCurl, iOption, iValue); result != CURLE_OK) Raise(result);
}

void TCurlTransfer::SetOption(CURLoption iOption, const QByteArray& iValue) {
  // libcurl copies strings it is given.
  if (const CURLcode result = curl_easy_setopt(fCurl, iOption, iValue.constData()); result != CURLE_OK)
    Raise(result);
}

void TCurlTransfer::SetOption(CURLoption iOption, const QList<QByteArray>& iLines) {
  curl_slist* list = nullptr;
  for (const QByteArray& line : iLines) {
    // A failed append returns null and leaves the old list intact, so the result is held apart
    // until it is known; otherwise the lines so far would leak.
    curl_slist* extended = curl_slist_append(list, line.constData());
    if (!extended) {
      curl_slist_free_all(list);
      throw std::bad_alloc();
    }
    list = extended;
  }
  // Stored before the option is set, so the destructor frees the list even when Raise throws.
  fLists.push_back(list);
  if (const CURLcode result = curl_easy_setopt(fCurl, iOption, list); result != CURLE_OK) Raise(result);
}

void TCurlTransfer::SetPeerVerification(bool iVerify) {
  // The first option checks the certificate chain, the second that the certificate names the host;
  // 2 is libcurl's value for the full name check.
  SetOption(CURLOPT_SSL_VERIFYPEER, iVerify ? 1L : 0L);
  SetOption(CURLOPT_SSL_VERIFYHOST, iVerify ? 2L : 0L);
}

void TCurlTransfer::SetSource(TDataSource iSource) {
  fSource.Source = std::move(iSource);
  curl_easy_setopt(fCurl, CURLOPT_READFUNCTION, &TCurlTransfer::ReadCallback);
  curl_easy_setopt(fCurl, CURLOPT_READDATA, &fSource);
}

void TCurlTransfer::SetPartSource(curl_mimepart* iPart, qint64 iSize, TDataSource iSource,
                                  std::function<bool()> iRewind) {
  // Each source has its own allocation, so the pointer given to libcurl stays valid when the
  // vector grows.
  fPartSources.push_back(
      std::make_unique<TBoundSource>(TBoundSource{this, std::move(iSource), std::move(iRewind)}));
  if (const CURLcode result =
          curl_mime_data_cb(iPart, static_cast<curl_off_t>(iSize), &TCurlTransfer::ReadCallback,
                            &TCurlTransfer::PartSeekCallback, nullptr, fPartSources.back().get());
      result != CURLE_OK)
    Raise(result);
}

int TCurlTransfer::PartSeekCallback(void* iPart, curl_off_t iOffset, int iOrigin) {
  auto* part = static_cast<TBoundSource*>(iPart);
  // libcurl only goes back to a part's start.
  if (iOffset != 0 || iOrigin != SEEK_SET) return CURL_SEEKFUNC_CANTSEEK;
  bool rewound = false;
  // An exception from Rewind is kept for Perform and fails the seek; a plain false only says that
  // the part cannot go back.
  if (!part->Transfer->Guard([&] { rewound = part->Rewind(); })) return CURL_SEEKFUNC_FAIL;
  return rewound ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_CANTSEEK;
}

void TCurlTransfer::NoteActivity() {
  fLastActivity = Clock().Ticks();
}

// Exceptions must not unwind through libcurl's C code. On false the callback has to return its own
// stop value, since Guard cannot end the transfer by itself.
template <class F>
bool TCurlTransfer::Guard(F&& iBody) {
  try {
    iBody();
    return true;
  } catch (...) {
    fCallbackError = std::current_exception();
    return false;
  }
}

size_t TCurlTransfer::WriteCallback(char* iData, size_t iSize, size_t iCount, void* iSelf) {
  auto* self = static_cast<TCurlTransfer*>(iSelf);
  const size_t bytes = iSize * iCount;
  self->NoteActivity();
  if (!self->fSink) return bytes;
  // Any count other than the one offered makes libcurl stop with a write error, which Perform then
  // replaces with the kept exception.
  return self->Guard([&] { self->fSink(iData, static_cast<qsizetype>(bytes)); }) ? bytes : 0;
}

size_t TCurlTransfer::ReadCallback(char* oBuffer, size_t iSize, size_t iCount, void* iSource) {
  auto* source = static_cast<TBoundSource*>(iSource);
  source->Transfer->NoteActivity();
  qsizetype filled = 0;
  // Returning 0 would look like a normal end of the upload, so a failed source needs the abort
  // code.
  if (!source->Transfer->Guard(
          [&] { filled = source->Source(oBuffer, static_cast<qsizetype>(iSize * iCount)); }))
    return CURL_READFUNC_ABORT;
  return static_cast<size_t>(filled);
}

size_t TCurlTransfer::HeaderCallback(char* iData, size_t iSize, size_t iCount, void* iSelf) {
  auto* self = static_cast<TCurlTransfer*>(iSelf);
  const size_t bytes = iSize * iCount;
  self->NoteActivity();
  if (!self->fHeaderSink) return bytes;
  // The data is not null-terminated, hence the explicit size. The blank line that ends a header
  // block reaches the sink as an empty line.
  QByteArray line(iData, static_cast<qsizetype>(bytes));
  while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
  return self->Guard([&] { self->fHeaderSink(line); }) ? bytes : 0;
}

void TCurlTransfer::Perform() {
  // State of an earlier run is cleared, or its exception or error text would be reported for this
  // one.
  fCallbackError = nullptr;
  fTimedOut = false;
  fErrorText[0] = 0;
  const std::unique_ptr<CURLM, TCurlMultiDeleter> multi(curl_multi_init());
  if (!multi || curl_multi_add_handle(multi.get(), fCurl) != CURLM_OK)
    throw ENetError(Translate("Cannot create a network transfer"));
  // The multi interface lets us wake up to check the read time-out between bytes, which the easy
  // interface's own time-outs cannot express. The wake-ups are short so that a test clock moved
  // forward is noticed soon.
  NoteActivity();
  CURLcode result = CURLE_OK;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    if (running == 0) {
      int queued = 0;
      // The transfer's result comes only through the message queue; curl_multi_perform reports
      // just the state of the multi handle.
      while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued))
        if (message->msg == CURLMSG_DONE) result = message->data.result;
      break;
    }
    std::int64_t waitMilliseconds = kCurlTransferMaxPoll;
    // The idle time also covers connecting, as the count starts before the loop. With a time-out
    // of 250 and 180 idle, the wait is min(100, 70) = 70, so the limit is not overslept.
    if (fReadTimeout > 0) {
      const std::int64_t idle = Clock().Ticks() - fLastActivity;
      if (idle >= fReadTimeout) {
        fTimedOut = true;
        break;
      }
      waitMilliseconds = std::min<std::int64_t>(waitMilliseconds, fReadTimeout - idle);
    }
    // Returns early when a socket is ready, and waits even while libcurl has no socket yet, which
    // keeps the loop from spinning.
    curl_multi_poll(multi.get(), nullptr, 0, static_cast<int>(waitMilliseconds), nullptr);
  }
  curl_multi_remove_handle(multi.get(), fCurl);

  // The callback's exception comes first because libcurl's result would only say that a callback
  // stopped it. After a read time-out result is still CURLE_OK, so that flag needs its own check.
  if (fCallbackError) std::rethrow_exception(fCallbackError);
  if (fTimedOut)
    throw ENetTimeout(FormatText(Translate("Read timed out after %d ms"), {fReadTimeout}),
                      CURLE_OPERATION_TIMEDOUT);
  if (result != CURLE_OK) Raise(result);
}

long TCurlTransfer::ResponseCode() const {
  long code = 0;
  curl_easy_getinfo(fCurl, CURLINFO_RESPONSE_CODE, &code);
  return code;
}

void TCurlTransfer::Raise(CURLcode iResult) const {
  // libcurl's own text says more (host, certificate problem) than the generic one of the code.
  const QString text = QString::fromUtf8(fErrorText[0] ? fErrorText : curl_easy_strerror(iResult)).trimmed();
  // libcurl's own limits, such as the one on connecting, thus reach callers as the same type as
  // the read time-out.
  if (iResult == CURLE_OPERATION_TIMEDOUT) throw ENetTimeout(text, iResult);
  throw ENetError(text, iResult);
}
