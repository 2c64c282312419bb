#pragma once

#include "Classes/Net/TIdHTTPEx.h"
#include "Classes/Base/IProgressIndicator.h"
#include "Classes/Base/Ref.h"

// HTTP client that shows the progress of its downloads and uploads and stops a transfer whose
// indicator was cancelled (raising ENetAborted to the caller of the request). A transfer of known
// length sets the indicator's maximum to it and advances its position; a transfer without a length
// (chunked or ended by closing) shows none. Indicators are called on the requesting thread.
class TIdHTTPExWithProgress : public TIdHTTPEx {
public:
  // A missing indicator is replaced by one that shows nothing.
  TIdHTTPExWithProgress(const Ref<IProgressIndicator>& iReadIndicator,
                        const Ref<IProgressIndicator>& iWriteIndicator, bool iSetUserAgent = true,
                        int iReadTimeout = TNetSettings::kDefaultReadTimeout);
  TIdHTTPExWithProgress(const TNetSettings& iSettings, const Ref<IProgressIndicator>& iReadIndicator,
                        const Ref<IProgressIndicator>& iWriteIndicator, bool iSetUserAgent = true);

protected:
  void DoTransferStart() override;
  void DoWork(TWorkMode iMode, qint64 iCount) override;

private:
  static constexpr qint64 kLengthUnknown = -1;  // no work event yet in this transfer
  static constexpr qint64 kLengthChunked = -2;

  struct TProgressInfo {
    Ref<IProgressIndicator> Indicator;
    qint64 ContentLength = kLengthUnknown;
    qint64 BytesProcessed = 0;
  };

  void InitIndicators();

  TProgressInfo fProgressInfo[2];  // by TWorkMode
};
