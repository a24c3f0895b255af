#pragma once
// The data form fetches the plan's tables from the device through this
// small bridge over the device session: connected, the lines of the device's
// file directory, one file fetched.
#include "common/DataSets.h"

namespace kavro::exchange {

class SitzungsGeraeteDateien : public common::GeraeteDateien {
 public:
  bool verbunden() const override;
  std::vector<std::string> verzeichnisZeilen() const override;
  bool dateiHolen(std::string_view geraeteDatei, const std::filesystem::path& ziel) override;
};

// The bridge of this process (over Sitzung()).
SitzungsGeraeteDateien& GeraeteDateienDerSitzung();

}  // namespace kavro::exchange
