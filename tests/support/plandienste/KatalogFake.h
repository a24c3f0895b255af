#pragma once
// Stands in for the catalogue as the main window and the settings dialog
// call it: while it lives, the members of planner::Katalog() that the
// send-plan page uses record their calls; afterwards the hooks are as before.
#include <cstdint>
#include <functional>

#include "planner/KatalogDienste.h"
#include "support/plandienste/AufrufProtokoll.h"

namespace kavro::test {

class KatalogFake {
 public:
  KatalogFake();
  ~KatalogFake();
  KatalogFake(const KatalogFake&) = delete;
  KatalogFake& operator=(const KatalogFake&) = delete;

  AufrufProtokoll protokoll;
  // Run inside the block dialog's EPG page (a test edits the block there).
  std::function<void(std::int32_t blockID)> blockDialog;

 private:
  planner::KatalogDienste vorher_;
};

}  // namespace kavro::test
