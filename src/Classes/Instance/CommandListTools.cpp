/*
 * Builds command-list entries by joining one prefix to each suffix with a single blank.
 */
#include "Classes/Instance/CommandListTools.h"

void AddCommandVariants(const Ref<IStrings>& ioList, const QString& iPrefix,
                        std::initializer_list<const char*> iSuffixes) {
  for (const char* suffix : iSuffixes) ioList->Add(iPrefix + QLatin1Char(' ') + QLatin1String(suffix));
}
