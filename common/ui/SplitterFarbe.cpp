/*
 * Recolours the splitter's handles one by one, starting from each handle's present palette so that
 * its other colour roles stay as they are.
 */
#include "common/ui/SplitterFarbe.h"

#include <QSplitter>

#include "common/ui/FarbWert.h"

namespace kavro::common::ui {

void SplitterFarbeSetzen(QSplitter& splitter, std::int32_t bbggrr) {
  const QColor farbe = FarbeAusWert(static_cast<std::uint32_t>(bbggrr));
  for (int i = 0; i < splitter.count(); ++i) {
    QSplitterHandle* griff = splitter.handle(i);
    if (!griff) continue;
    QPalette p = griff->palette();
    p.setColor(QPalette::Window, farbe);
    p.setColor(QPalette::Button, farbe);
    griff->setPalette(p);
    // Has Qt fill the handle with the Window colour before it paints itself.
    griff->setAutoFillBackground(true);
    griff->update();
  }
}

}  // namespace kavro::common::ui
