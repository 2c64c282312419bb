// Until the advertising scheduler is built, a break cannot be scheduled: its position becomes an
// error item that says so, and the rest of the hour is generated.
#include "DB/IDBAdvertisingScheduler.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/Translate.h"

namespace {

class TAdvertisingSchedulerStandIn : public IDBAdvertisingScheduler {
public:
  Ref<IPlaylist> GetAdBlock(int, TDateTime) override {
    throw EMessage(Translate("The advertising scheduler is not available."));
  }
};

}  // namespace

std::unique_ptr<IDBAdvertisingScheduler> CreateDBAdvertisingScheduler(const Ref<IInstanceData>&,
                                                                      const Ref<IDBConnection>&, TDBGeneratorLog&) {
  return std::make_unique<TAdvertisingSchedulerStandIn>();
}
