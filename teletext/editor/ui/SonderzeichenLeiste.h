#pragma once
// The column of the fourteen special-character buttons SZ23 ... SZ7F beside
// the page. Each shows the glyph the current page language has at its
// national position, drawn with the teletext font; a click types that
// position raw into the page while the page box is active, else beeps.
#include <QWidget>
#include <array>
#include <functional>

class QToolButton;

namespace kavro::teletext {
class TTafelAnzeige;
}

namespace kavro::teletext::editor {

class TSonderzeichenLeiste : public QWidget {
  Q_OBJECT
 public:
  explicit TSonderzeichenLeiste(TTafelAnzeige& anzeige, QWidget* parent = nullptr);

  // True while the page box has the focus.
  std::function<bool()> SeiteAktiv;
  // Hands a key code to the page.
  std::function<void(std::uint16_t)> Tippen;

  // Renews the captions for the current page's language.
  void Beschriften();
  QToolButton* Knopf(int t) const { return knoepfe_[static_cast<std::size_t>(t - 1)]; }

 private:
  void Geklickt(int t);

  TTafelAnzeige& anzeige_;
  std::array<QToolButton*, 14> knoepfe_{};
};

}  // namespace kavro::teletext::editor
