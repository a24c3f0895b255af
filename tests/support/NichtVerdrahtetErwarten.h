#pragma once
// For a test that checks what a room does when a hook was left unwired on
// purpose: runs the action with the failures of the hook check caught, and
// gives back what was caught, "not wired: <name>" per unwired call, so the
// test can assert exactly which hooks went unwired. Any other failure inside
// the action is given back as its whole message and so fails that assertion.
#include <gtest/gtest-spi.h>

#include <string>
#include <string_view>
#include <vector>

namespace kavro::test {

template <class F>
std::vector<std::string> NichtVerdrahtetBeim(F&& aktion) {
  ::testing::TestPartResultArray ergebnisse;
  {
    ::testing::ScopedFakeTestPartResultReporter abfangen(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &ergebnisse);
    aktion();
  }
  std::vector<std::string> gemeldet;
  constexpr std::string_view kopf = "not wired: ";
  for (int i = 0; i < ergebnisse.size(); ++i) {
    const std::string text = ergebnisse.GetTestPartResult(i).message();
    const std::size_t pos = text.find(kopf);
    gemeldet.push_back(pos == std::string::npos ? text : text.substr(pos));
  }
  return gemeldet;
}

}  // namespace kavro::test
