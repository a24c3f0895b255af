#include "common/texts/InputQuery.h"

#include <mutex>

#include "common/texts/MsgBox.h"

namespace kavro::texts {

namespace {
std::mutex g_mutex;
EingabePresenter g_presenter;  // guarded by g_mutex
}  // namespace

void EingabePresenterSetzen(EingabePresenter presenter) {
  std::lock_guard lock(g_mutex);
  g_presenter = std::move(presenter);
}

bool InputQuery(std::string_view caption, std::string_view prompt, std::string& text) {
  EingabePresenter p;
  {
    std::lock_guard lock(g_mutex);
    p = g_presenter;
  }
  if (!p) {
    // No window to type into: the question goes to the log, as boxes do.
    LogSchreibenUeberSenke(std::string(prompt));
    return false;
  }
  std::optional<std::string> antwort = p(std::string(caption), std::string(prompt), text);
  if (!antwort) return false;
  text = std::move(*antwort);
  return true;
}

}  // namespace kavro::texts
