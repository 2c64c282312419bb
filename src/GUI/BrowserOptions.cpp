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
  for (int value = 0; value < TEnum<TBrowserOption>::Count(); ++value) {
    const auto option = TEnum<TBrowserOption>::FromOrd(value);
    ioConfig.WriteOnOff(kCategory, kSection, TEnum<TBrowserOption>::ToKey(option), iOptions.Contains(option));
  }
}
