#pragma once
// What a recording fake keeps: every call as "Name(arg, arg)" in the order
// they came, and the answers a test scripted for members that return one.
#include <any>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kavro::test {

class AufrufProtokoll {
 public:
  std::vector<std::string> aufrufe;

  template <class... A>
  void merken(std::string_view name, const A&... args) {
    const std::vector<std::string> teile{text(args)...};
    std::string zeile(name);
    zeile += "(";
    for (std::size_t i = 0; i < teile.size(); ++i) zeile += (i == 0 ? "" : ", ") + teile[i];
    zeile += ")";
    aufrufe.push_back(std::move(zeile));
  }

  // The calls of one member, each as recorded.
  std::vector<std::string> von(std::string_view name) const;
  // How often a member was called.
  std::size_t anzahl(std::string_view name) const { return von(name).size(); }
  void leeren() { aufrufe.clear(); }

  // Answers of a member that returns a value, used one per call in the order
  // given; the neutral answer once they are used up.
  template <class T>
  void antwortSetzen(const std::string& name, T wert) {
    antworten_[name].push_back(std::any(std::move(wert)));
  }
  template <class T>
  T antwort(const std::string& name, T neutral) {
    auto it = antworten_.find(name);
    if (it == antworten_.end() || it->second.empty()) return neutral;
    std::any a = std::move(it->second.front());
    it->second.pop_front();
    return std::any_cast<T>(a);
  }

 private:
  static std::string text(bool b) { return b ? "true" : "false"; }
  static std::string text(const std::string& s) { return s; }
  static std::string text(const char* s) { return s; }
  template <class T, class = std::enable_if_t<std::is_arithmetic_v<T>>>
  static std::string text(T zahl) {
    return std::to_string(zahl);
  }

  std::map<std::string, std::deque<std::any>, std::less<>> antworten_;
};

}  // namespace kavro::test
