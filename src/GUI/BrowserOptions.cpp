/*
 * Reads and writes the browser option set under one fixed configuration category and section, so
 * both directions use the same keys; reading supplies kDefaultBrowserOptions.
 */
#include "GUI/BrowserOptions.h"

#include "Classes/Config/IConfiguration.h"

namespace {

const QString kCategory = QStringLiteral("gui");
const QString kSection = QStringLiteral("Browser");

}  // namespace

TBrowserOptions ReadBrowserOptions(IConfiguration& iConfig) {
  return TBrowserOptions::FromConfig(iConfig, kCategory, kSection, kDefaultBrowserOptions);
}

void WriteBrowserOptions(IConfiguration& ioConfig, TBrowserOptions iOptions) {
  TBrowserOptions::ToConfig(ioConfig, kCategory, kSection, iOptions);
}
