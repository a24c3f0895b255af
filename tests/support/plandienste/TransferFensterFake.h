#pragma once
// Stands in for the transfer window as planner::Transfer() offers it: while
// it lives, every member records its call; afterwards the hooks are as
// before.
#include "planner/TransferDienste.h"
#include "support/plandienste/AufrufProtokoll.h"

namespace kavro::test {

class TransferFensterFake {
 public:
  TransferFensterFake();
  ~TransferFensterFake();
  TransferFensterFake(const TransferFensterFake&) = delete;
  TransferFensterFake& operator=(const TransferFensterFake&) = delete;

  AufrufProtokoll protokoll;
  bool laden = false;  // the load button
  // The gauge that shows a play script's upload outside a run (Gauge); none
  // unless a test gives one.
  devicelink::LinkView* gauge = nullptr;

 private:
  planner::TransferDienste vorher_;
};

}  // namespace kavro::test
