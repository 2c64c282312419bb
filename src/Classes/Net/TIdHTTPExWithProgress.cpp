#include "Classes/Net/TIdHTTPExWithProgress.h"

#include "Classes/Net/ENetError.h"
#include "Classes/Base/TDummyProgressIndicator.h"
#include "Classes/Base/Translate.h"

TIdHTTPExWithProgress::TIdHTTPExWithProgress(const Ref<IProgressIndicator>& iReadIndicator,
                                             const Ref<IProgressIndicator>& iWriteIndicator,
                                             bool iSetUserAgent, int iReadTimeout)
    : TIdHTTPEx(iSetUserAgent, iReadTimeout) {
  fProgressInfo[wmRead].Indicator = EnsureProgressIndicator(iReadIndicator);
  fProgressInfo[wmWrite].Indicator = EnsureProgressIndicator(iWriteIndicator);
  InitIndicators();
}

TIdHTTPExWithProgress::TIdHTTPExWithProgress(const TNetSettings& iSettings,
                                             const Ref<IProgressIndicator>& iReadIndicator,
                                             const Ref<IProgressIndicator>& iWriteIndicator,
                                             bool iSetUserAgent)
    : TIdHTTPEx(iSettings, iSetUserAgent) {
  fProgressInfo[wmRead].Indicator = EnsureProgressIndicator(iReadIndicator);
  fProgressInfo[wmWrite].Indicator = EnsureProgressIndicator(iWriteIndicator);
  InitIndicators();
}

void TIdHTTPExWithProgress::InitIndicators() {
  fProgressInfo[wmRead].Indicator->SetTitle(Translate("Downloading..."));
  fProgressInfo[wmWrite].Indicator->SetTitle(Translate("Uploading..."));
  for (const TProgressInfo& info : fProgressInfo) info.Indicator->SetRateMode(rmBytes);
}

void TIdHTTPExWithProgress::DoTransferStart() {
  // Every request is a transfer of its own; a client used twice must not add up both.
  for (TProgressInfo& info : fProgressInfo) {
    info.ContentLength = kLengthUnknown;
    info.BytesProcessed = 0;
  }
}

void TIdHTTPExWithProgress::DoWork(TWorkMode iMode, qint64 iCount) {
  TProgressInfo& info = fProgressInfo[iMode];
  if (info.ContentLength == kLengthUnknown) {
    if (iMode == wmWrite)
      info.ContentLength = RequestContentLength();
    else
      info.ContentLength = ResponseIsChunked() ? kLengthChunked : ResponseContentLength();
    if (info.ContentLength > 0) {
      info.Indicator->SetMax(info.ContentLength);
      info.Indicator->StartProgress();
    }
  }
  if (info.ContentLength <= 0) return;
  info.BytesProcessed += iCount;
  info.Indicator->SetPosition(info.BytesProcessed);
  if (info.Indicator->WasCanceled()) throw ENetAborted(Translate("Operation aborted"));
}
