// Test support: a data form whose tables live in memory only.
#pragma once

#include "common/DataSets.h"

namespace kavro::testsupport {

// Detaches every table of the form from its file and leaves it empty, so a
// test fills and reads the tables without touching a folder.
inline void TabellenImSpeicher(common::TDataSets& form) {
  form.DataSetDateinamenSetzen({});
  for (const common::Tabelle t : common::AlleTabellen) {
    form.dSet(t).setFileName({});
    form.dSet(t).createDataSet();
  }
}

}  // namespace kavro::testsupport
