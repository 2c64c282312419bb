#pragma once

#include "Classes/Base/IInterface.h"
#include "Classes/Base/Ref.h"

class IFileRecorderTaskList;

// The file recorder module as its actions and windows reach it.
class IFileRecorderModule : public virtual IInterface {
public:
  static constexpr TGUID IID = "{41265BB3-55EC-4F61-803F-0F9C22723651}"_guid;

  // The instance's recording tasks; none before the module is initialised or after it finished.
  virtual Ref<IFileRecorderTaskList> GetTasks() = 0;
};
