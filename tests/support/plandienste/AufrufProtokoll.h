#pragma once
// What a recording fake keeps: every call as "Name(arg, arg)" in the order
// they came, and the answers a test scripted for members that return one.
#include <any>
#include <deque>
#include <functional>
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

  // Wires a hook so that its calls are recorded here under name (with the
  // arguments that have a text form) and it answers what antwortSetzen
  // scripted for name, else the neutral answer. The protocol must outlive
  // the wiring.
  template <class R, class... A>
  void verdrahten(std::function<R(A...)>& haken, std::string name) {
    haken = [this, name](A... args) -> R {
      if constexpr ((darstellbar<A> && ...)) {
        merken(name, args...);
      } else {
        merken(name);
      }
      if constexpr (!std::is_void_v<R>) return antwort<std::decay_t<R>>(name, std::decay_t<R>{});
    };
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
  template <class T>
  static constexpr bool darstellbar = std::is_arithmetic_v<std::decay_t<T>> ||
                                      std::is_same_v<std::decay_t<T>, std::string> ||
                                      std::is_same_v<std::decay_t<T>, const char*>;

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
