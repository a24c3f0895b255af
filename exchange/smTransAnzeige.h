#pragma once
// Inside the session object: the view its connection is built with, which
// passes everything on to the view of the routine that runs now (the
// caller's labels or gauge), else to the session's own labels; and the guard
// that sets that view for the time of one routine.
#include "exchange/smTrans.h"

namespace kavro::exchange {

class smTrans::Weiterleitung : public devicelink::LinkView {
 public:
  explicit Weiterleitung(devicelink::LinkView& standard) : standard_(standard) {}

  devicelink::LinkView* ziel = nullptr;
  devicelink::LinkView& an() const { return ziel ? *ziel : standard_; }

  void setMessage(const std::string& text) override { an().setMessage(text); }
  std::string message() const override { return an().message(); }
  void setAction(const std::string& text) override { an().setAction(text); }
  std::string action() const override { return an().action(); }
  void setGaugeMax(std::uint64_t max) override { an().setGaugeMax(max); }
  void setGaugePos(std::uint64_t pos) override { an().setGaugePos(pos); }
  void pump() override { an().pump(); }
  devicelink::PromptAnswer ask(const std::string& text, devicelink::PromptButtons buttons, bool errorIcon) override {
    return an().ask(text, buttons, errorIcon);
  }
  std::string uiText(int number) const override {
    std::string text = an().uiText(number);
    return text.empty() ? standard_.uiText(number) : text;
  }

 private:
  devicelink::LinkView& standard_;
};

class smTrans::AnzeigeFuer {
 public:
  AnzeigeFuer(Weiterleitung& weiterleitung, devicelink::LinkView* anzeige)
      : weiterleitung_(weiterleitung), vorher_(weiterleitung.ziel) {
    if (anzeige) weiterleitung_.ziel = anzeige;
  }
  ~AnzeigeFuer() { weiterleitung_.ziel = vorher_; }
  AnzeigeFuer(const AnzeigeFuer&) = delete;
  AnzeigeFuer& operator=(const AnzeigeFuer&) = delete;

 private:
  Weiterleitung& weiterleitung_;
  devicelink::LinkView* vorher_;
};

}  // namespace kavro::exchange
