#pragma once
// The labels of a device connect: the message line and the status line as
// texts, the progress gauge, and whether the message line shows a failure
// (red). The windows derive from it to show the texts; the session keeps one
// of its own for the connects it makes by itself (reconnects inside its
// retries), and the connect routine makes a temporary one when the caller
// gives none. UI texts come from the program's text table.
#include "devicelink/LinkView.h"

#include <cstdint>
#include <string>

namespace kavro::exchange {

class SitzungsAnzeige : public devicelink::LinkView {
 public:
  void setMessage(const std::string& text) override { meldung_ = text; }
  std::string message() const override { return meldung_; }
  void setAction(const std::string& text) override { status_ = text; }
  std::string action() const override { return status_; }
  std::string uiText(int number) const override;

  // Failure colour of the message line (false: the normal text colour).
  virtual void meldungRot(bool rot) { rot_ = rot; }
  bool istRot() const { return rot_; }

 private:
  std::string meldung_;
  std::string status_;
  bool rot_ = false;
};

}  // namespace kavro::exchange
