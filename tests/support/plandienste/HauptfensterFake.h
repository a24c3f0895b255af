#pragma once
// Stands in for the main window: while it lives, every member of
// planner::Hauptfenster() records its call; afterwards the hooks are as
// before.
#include "planner/HauptfensterDienste.h"
#include "support/plandienste/AufrufProtokoll.h"

namespace kavro::test {

class HauptfensterFake {
 public:
  HauptfensterFake();
  ~HauptfensterFake();
  HauptfensterFake(const HauptfensterFake&) = delete;
  HauptfensterFake& operator=(const HauptfensterFake&) = delete;

  AufrufProtokoll protokoll;

 private:
  planner::HauptfensterDienste vorher_;
};

}  // namespace kavro::test
